#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace kestrov::bench {

// Repeats `run` until at least `minimumNs` have passed; returns nanoseconds per run.
template <class Run>
double nanosecondsPerRun(Run run, qint64 minimumNs = 1'000'000'000)
{
    run(); // warm up: first-use statics, caches
    QElapsedTimer timer;
    timer.start();
    qint64 runs = 0;
    do {
        run();
        ++runs;
    } while (timer.nsecsElapsed() < minimumNs);
    return double(timer.nsecsElapsed()) / double(runs);
}

} // namespace kestrov::bench
