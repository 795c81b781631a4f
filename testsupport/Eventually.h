#pragma once

#include <QThread>

#include <chrono>
#include <functional>

namespace kestrov::test {

// Asks `probe` again, `step` apart, until it holds or `limit` has passed.
inline bool eventually(const std::function<bool()>& probe,
                       std::chrono::milliseconds limit,
                       std::chrono::milliseconds step = std::chrono::milliseconds(50))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!probe()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QThread::msleep(static_cast<unsigned long>(step.count()));
    }
    return true;
}

} // namespace kestrov::test
