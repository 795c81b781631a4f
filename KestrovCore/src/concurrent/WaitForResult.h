#pragma once

#include <QFuture>

namespace kestrov {

// Blocks until the future has its value and returns it. Only for futures that always finish with a
// value, and only on worker threads: never the main thread.
template <typename Result>
Result waitForResult(QFuture<Result> future)
{
    future.waitForFinished();
    return future.result();
}

} // namespace kestrov
