#pragma once

#include <QFuture>
#include <QPromise>

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace kestrov {

// The promise of a future that a job answers exactly once, from whichever thread it runs on: the
// first answer finishes the future and every later one is dropped, so a job that may end along
// several paths (done, failed, timed out, abandoned) needs no flag of its own for it. Copies share
// the one promise. A promise dropped without an answer cancels its future, or, when it was made with
// a fallback, finishes it with that: a caller that must always answer then needs no step of its own
// watching for the cancel.
template <typename T>
class AnswerOnce {
    struct Empty { };
    using Fallback = std::conditional_t<std::is_void_v<T>, Empty, T>;

public:
    AnswerOnce()
        : m_state(std::make_shared<State>())
    {
        m_state->promise.start();
    }

    // The answer given when the last copy goes without one.
    explicit AnswerOnce(Fallback fallback) requires(!std::is_void_v<T>)
        : AnswerOnce()
    {
        m_state->fallback.emplace(std::move(fallback));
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
        std::optional<Fallback> fallback;

        ~State()
        {
            if constexpr (!std::is_void_v<T>) {
                if (fallback && !answered.exchange(true)) {
                    promise.addResult(std::move(*fallback));
                    promise.finish();
                }
            }
        }
    };

    std::shared_ptr<State> m_state;
};

} // namespace kestrov
