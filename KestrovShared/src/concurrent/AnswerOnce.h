#pragma once

#include <QFuture>
#include <QPromise>

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

namespace kestrov {

// The promise of a future that a job answers exactly once, from whichever thread it runs on: the
// first answer finishes the future and every later one is dropped, so a job that may end along
// several paths (done, failed, timed out, abandoned) needs no flag of its own for it. Copies share
// the one promise. A promise dropped without an answer cancels its future; callers that must always
// answer add an onCanceled fallback.
template <typename T>
class AnswerOnce {
public:
    AnswerOnce()
        : m_state(std::make_shared<State>())
    {
        m_state->promise.start();
    }

    QFuture<T> future() const { return m_state->promise.future(); }

    // Finishes the future with `value` unless it has been answered; true when this call answered.
    template <typename Value>
    bool answer(Value&& value) const
    {
        if (m_state->answered.exchange(true))
            return false;
        m_state->promise.addResult(std::forward<Value>(value));
        m_state->promise.finish();
        return true;
    }

    bool answer() const requires std::is_void_v<T>
    {
        if (m_state->answered.exchange(true))
            return false;
        m_state->promise.finish();
        return true;
    }

    // Finishes the future canceled unless it has been answered; true when this call ended it.
    bool cancel() const
    {
        if (m_state->answered.exchange(true))
            return false;
        m_state->promise.future().cancel();
        m_state->promise.finish();
        return true;
    }

    bool isAnswered() const { return m_state->answered.load(); }

private:
    struct State {
        QPromise<T> promise;
        std::atomic<bool> answered{false};
    };

    std::shared_ptr<State> m_state;
};

} // namespace kestrov
