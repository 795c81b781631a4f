#pragma once

#include "concurrent/Chain.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace kestrov::test {

// Lets every chain step that is ready run to its end, with what it sets off, without a fixed wait:
// a step ready on the chain thread runs before a marker posted there after it, steps handed to the
// pool are waited for, and steps bound to the main thread run from its posted events. A few rounds
// cover steps that start further steps; work that waits on a timer or another process is not waited
// for.
inline void settleChains(int rounds = 6)
{
    for (int round = 0; round < rounds; ++round) {
        QMetaObject::invokeMethod(
            ChainDetail::chainContext(), [] {}, Qt::BlockingQueuedConnection);
        QThreadPool::globalInstance()->waitForDone(2000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace kestrov::test
