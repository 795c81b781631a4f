#include "triage/thread/TriageThread.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/ReadyFuture.h"
#include "concurrent/TimerInterval.h"

#include <QThreadPool>
#include <QTimer>

namespace kestrov {

namespace {

// A timed wait that answers when its timer fires, or at once when the program goes down.
class DelayJob : public TriageJob {
public:
    DelayJob(double seconds, AnswerOnce<bool> answer)
        : m_answer(std::move(answer))
    {
        triageThread().jobs.insert(this);
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { finish(); });
        m_timer.start(timerInterval(seconds));
    }

    void abandon() override { finish(); }

private:
    void finish()
    {
        m_timer.stop();
        m_answer.answer(true);
        triageThread().jobs.remove(this);
        deleteLater();
    }

    const AnswerOnce<bool> m_answer;
    QTimer m_timer;
};

} // namespace

InFlightThread<TriageJob>& triageThread()
{
    static auto* const thread = new InFlightThread<TriageJob>(QStringLiteral("KestrovTriage"));
    return *thread;
}

QObject* triageContext()
{
    return triageThread().context();
}

void onTriageThread(std::function<void()> step)
{
    if (triageThread().isCurrent())
        step();
    else
        triageThread().post(std::move(step));
}

QFuture<void> triageDelay(double seconds)
{
    if (!(seconds > 0))
        return QFuture<void>(readyFuture(true));
    const AnswerOnce<bool> answer;
    if (!triageThread().post([seconds, answer] { new DelayJob(seconds, answer); }))
        answer.answer(true);
    return QFuture<void>(answer.future());
}

QThreadPool& triageBlockingPool()
{
    // Never destroyed: a lookup that hangs in the resolver must not hold up the end of the program.
    static auto* const pool = [] {
        auto* created = new QThreadPool;
        created->setObjectName(QStringLiteral("KestrovTriageBlocking"));
        created->setMaxThreadCount(24);
        return created;
    }();
    return *pool;
}

} // namespace kestrov
