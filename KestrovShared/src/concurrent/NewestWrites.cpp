#include "concurrent/NewestWrites.h"

#include "concurrent/AnswerOnce.h"

#include <atomic>
#include <mutex>

namespace kestrov {

// Shared with the write jobs, which may outlive the queue.
struct NewestWrites::State {
    std::mutex writing; // one job touches the file at a time
    std::atomic<quint64> newest{0};
};

NewestWrites::NewestWrites(QThreadPool* pool)
    : m_pool(pool)
    , m_state(std::make_shared<State>())
{
}

QFuture<NewestWrites::Outcome> NewestWrites::start(Prepare prepare)
{
    AnswerOnce<Outcome> answer;
    const quint64 request = ++m_state->newest;
    m_pool->start([state = m_state, request, prepare = std::move(prepare), answer] {
        const std::lock_guard lock(state->writing);
        if (state->newest != request) {
            answer.answer(Outcome::superseded);
            return;
        }
        const Write write = prepare();
        if (state->newest != request) {
            answer.answer(Outcome::superseded);
            return;
        }
        answer.answer(write() ? Outcome::written : Outcome::failed);
    });
    return answer.future();
}

void NewestWrites::dropPending()
{
    ++m_state->newest;
}

} // namespace kestrov
