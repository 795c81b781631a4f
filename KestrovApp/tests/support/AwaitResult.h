#pragma once

#include <QFuture>
#include <QTest>

#include <optional>

namespace kestrov::test {

// The future's result once it has finished, with the event loop running meanwhile (its answer may come through
// it); none when it does not finish within `milliseconds` or finishes without a result.
template <typename T>
std::optional<T> awaitResult(QFuture<T> future, int milliseconds = 10000)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, milliseconds) || future.resultCount() == 0)
        return std::nullopt;
    return future.result();
}

} // namespace kestrov::test
