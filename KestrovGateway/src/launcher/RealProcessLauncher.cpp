#include "launcher/RealProcessLauncher.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/InFlightThread.h"
#include "concurrent/TimerInterval.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <chrono>

#include <signal.h>
#include <unistd.h>

namespace kestrov {

namespace {

using namespace std::chrono_literals;

constexpr auto terminateGrace = 1000ms;

ProcessLauncherError quitting()
{
    return ProcessLauncherError::platform(QStringLiteral("The process was stopped because the program is quitting."));
}

class LaunchRun;

InFlightThread<LaunchRun>& launchThread()
{
    static auto* const thread = new InFlightThread<LaunchRun>(QStringLiteral("KestrovGatewayLaunch"));
    return *thread;
}

// One child from its start to its answer. Lives on the launch thread.
class LaunchRun : public QObject {
public:
    LaunchRun(QString executable, QStringList arguments, double timeoutSeconds, AnswerOnce<ProcessLaunchOutcome> answer)
        : m_executable(std::move(executable))
        , m_arguments(std::move(arguments))
        , m_timeoutSeconds(timeoutSeconds)
        , m_answer(std::move(answer))
    {
        launchThread().jobs.insert(this);
        m_timer.setSingleShot(true);
        m_grace.setSingleShot(true);
        // A coarse timer may fire up to 5 % early, and the time-out is a promise to the caller.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_grace.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &LaunchRun::timedOut);
        connect(&m_grace, &QTimer::timeout, this, &LaunchRun::graceOver);
    }

    void start()
    {
        if (!QFileInfo::exists(m_executable))
            return finish(std::unexpected(ProcessLauncherError::executableMissing(m_executable)));
        m_process = new QProcess(this);
        m_process->setProgram(m_executable);
        m_process->setArguments(m_arguments);
        // The null device rather than the program's own input: a child such as ssh would otherwise
        // read (and forward) whatever the program's terminal holds.
        m_process->setStandardInputFile(QProcess::nullDevice());
        // A group of its own, so that a time-out can end the child together with what it started.
        m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
        connect(m_process, &QProcess::started, this,
                [this] { m_processGroup = static_cast<pid_t>(m_process->processId()); });
        connect(m_process, &QProcess::finished, this, &LaunchRun::ended);
        connect(m_process, &QProcess::errorOccurred, this, &LaunchRun::failed);
        m_process->start();
        if (!m_answer.isAnswered())
            m_timer.start(timerInterval(m_timeoutSeconds));
    }

    // The program is going down: end the child and its group at once and answer the caller.
    void abandon()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->disconnect(this);
            killGroup();
            m_process->waitForFinished(5000);
        }
        finish(std::unexpected(quitting()));
    }

private:
    void failed(QProcess::ProcessError error)
    {
        // Other errors end with finished(); a child that could not start never does.
        if (error == QProcess::FailedToStart)
            finish(std::unexpected(ProcessLauncherError::platform(m_process->errorString())));
    }

    void ended(int exitCode)
    {
        if (m_timedOut) {
            // Whatever the child left running in its group goes with it.
            killGroup();
            return finish(std::unexpected(ProcessLauncherError::timeout()));
        }
        ProcessLaunchResult result;
        // A child ended by a signal reports the signal's number.
        result.exitCode = exitCode;
        result.standardOutput = QString::fromUtf8(m_process->readAllStandardOutput());
        result.standardError = QString::fromUtf8(m_process->readAllStandardError());
        finish(std::move(result));
    }

    void timedOut()
    {
        m_timedOut = true;
        m_process->terminate();
        m_grace.start(terminateGrace);
    }

    // The child ignored SIGTERM: SIGKILL for it and its group, which nothing survives; finished()
    // follows once the child is reaped.
    void graceOver() { killGroup(); }

    void killGroup()
    {
        if (m_processGroup > 0)
            ::kill(-m_processGroup, SIGKILL);
    }

    void finish(ProcessLaunchOutcome outcome)
    {
        if (m_answer.isAnswered())
            return;
        m_timer.stop();
        m_grace.stop();
        m_answer.answer(std::move(outcome));
        launchThread().jobs.remove(this);
        deleteLater();
    }

    const QString m_executable;
    const QStringList m_arguments;
    const double m_timeoutSeconds;
    const AnswerOnce<ProcessLaunchOutcome> m_answer;
    QProcess* m_process = nullptr;
    pid_t m_processGroup = 0;
    QTimer m_timer;
    QTimer m_grace;
    bool m_timedOut = false;
};

} // namespace

QFuture<ProcessLaunchOutcome>
RealProcessLauncher::runAsync(const QString& executable, const QStringList& arguments, double timeoutSeconds) const
{
    const AnswerOnce<ProcessLaunchOutcome> answer;
    const bool posted = launchThread().post([executable, arguments, timeoutSeconds, answer] {
        (new LaunchRun(executable, arguments, timeoutSeconds, answer))->start();
    });
    if (!posted)
        answer.answer(ProcessLaunchOutcome(std::unexpected(quitting())));
    // Should a job ever be dropped unanswered, the caller still gets one.
    return chain(answer.future()).onCanceled([] { return ProcessLaunchOutcome(std::unexpected(quitting())); });
}

} // namespace kestrov
