#pragma once

#include <QFuture>
#include <QPromise>

#include <type_traits>
#include <utility>

namespace kestrov {

// A future that has already finished with `value`, for answers known without waiting.
template <typename T>
QFuture<std::decay_t<T>> readyFuture(T&& value)
{
    QPromise<std::decay_t<T>> promise;
    promise.start();
    promise.addResult(std::forward<T>(value));
    promise.finish();
    return promise.future();
}

} // namespace kestrov
