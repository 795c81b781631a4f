#pragma once

#include "concurrent/MainThreadCheck.h"

#include <QFuture>

#include <source_location>

namespace kestrov {

// Blocks until the future has its value and returns it. Only for futures that always finish with a
// value, and only on worker threads: on the main thread MainThreadCheck reports the caller.
template <typename Result>
Result waitForResult(QFuture<Result> future, const std::source_location& where = std::source_location::current())
{
    MainThreadCheck::blockingWait(where);
    future.waitForFinished();
    return future.result();
}

} // namespace kestrov
