#pragma once

#include "concurrent/AnswerOnce.h"
#include "launcher/ProcessLauncher.h"

#include <QList>
#include <QMutex>
#include <QStringList>

namespace kestrov::test {

// A launcher that starts nothing and keeps every call waiting until the test answers it, so that a test decides
// when, and in which order, ssh probes and remote reads end. Callable from any thread.
class HeldLauncher final : public ProcessLauncher {
public:
    struct Call {
        QString executable;
        QStringList arguments;
        double timeoutSeconds = 0;
    };

    QFuture<ProcessLaunchOutcome>
    runAsync(const QString& executable, const QStringList& arguments, double timeoutSeconds) const override
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append({executable, arguments, timeoutSeconds});
        m_answers.append(AnswerOnce<ProcessLaunchOutcome>());
        return m_answers.last().future();
    }

    qsizetype callCount() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls.size();
    }

    Call call(qsizetype index) const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls.value(index);
    }

    // Ends the `index`-th call with `outcome`.
    void answer(qsizetype index, const ProcessLaunchOutcome& outcome) const
    {
        AnswerOnce<ProcessLaunchOutcome> answer;
        {
            QMutexLocker lock(&m_mutex);
            answer = m_answers.value(index);
        }
        answer.answer(outcome);
    }

private:
    mutable QMutex m_mutex;
    mutable QList<Call> m_calls;
    mutable QList<AnswerOnce<ProcessLaunchOutcome>> m_answers;
};

} // namespace kestrov::test
