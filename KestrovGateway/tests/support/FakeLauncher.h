#pragma once

#include "concurrent/ReadyFuture.h"
#include "launcher/ProcessLauncher.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <ostream>

namespace kestrov::test {

// A launcher that starts nothing: it records each call and answers from a script of outcomes, in
// order (exit 0 with no output once the script is used up).
class FakeLauncher final : public ProcessLauncher {
public:
    struct Call {
        QString executable;
        QStringList arguments;
        double timeoutSeconds = 0;

        bool operator==(const Call&) const = default;
    };

    explicit FakeLauncher(QList<ProcessLaunchOutcome> answers = {})
        : m_answers(std::move(answers))
    {
    }

    QFuture<ProcessLaunchOutcome>
    runAsync(const QString& executable, const QStringList& arguments, double timeoutSeconds) const override
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append({executable, arguments, timeoutSeconds});
        return readyFuture(m_answers.isEmpty() ? ProcessLaunchOutcome(ProcessLaunchResult{}) : m_answers.takeFirst());
    }

    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    mutable QMutex m_mutex;
    mutable QList<ProcessLaunchOutcome> m_answers;
    mutable QList<Call> m_calls;
};

inline std::ostream& operator<<(std::ostream& out, const FakeLauncher::Call& call)
{
    return out << call.executable.toStdString() << " [" << call.arguments.join(QStringLiteral("] [")).toStdString()
               << "] " << call.timeoutSeconds << " s";
}

inline ProcessLaunchOutcome exited(qint32 code, const QString& out = {}, const QString& err = {})
{
    return ProcessLaunchResult{code, out, err};
}

} // namespace kestrov::test
