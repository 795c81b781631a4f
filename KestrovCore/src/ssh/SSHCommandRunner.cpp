#include "ssh/SSHCommandRunner.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/InFlightThread.h"
#include "concurrent/TimerInterval.h"
#include "concurrent/WaitForResult.h"
#include "ssh/ControlFolder.h"
#include "ssh/RemoteTimeLimit.h"
#include "ssh/SSHArgumentParts.h"
#include "ssh/SSHChild.h"
#include "ssh/SSHJobThread.h"
#include "ssh/SSHSessionPool.h"
#include "text/TextRules.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <limits>

namespace kestrov {

namespace {

using namespace std::chrono_literals;

constexpr auto terminateGrace = 1000ms;
// How often a running child's output files are measured against the output limit. The system stops
// the files at the limit itself; this only lets the call end soon after, not at its time-out.
constexpr auto outputCheckInterval = 100ms;

const QString testCommand = QStringLiteral("printf 'kestrov-ok\\n'; hostname; command -v nvidia-smi || true");

struct Request {
    QString executable;
    QString command;
    ServerConfig server;
    double timeoutSeconds = 0;
    std::optional<QString> passwordOverride;
    std::optional<QString> remoteInput;
    SSHCommandRunner::ConnectionSharing sharing = SSHCommandRunner::ConnectionSharing::controlMaster;
};

RunnerError quitting()
{
    return RunnerError::platform(QStringLiteral("The SSH command was stopped because the program is quitting."));
}

RunnerError runnerError(const SSHChildSetupError& error)
{
    switch (error.kind) {
    case SSHChildSetupError::Kind::missingSSH:
        return RunnerError::ssh(SSHError::missingSSH());
    case SSHChildSetupError::Kind::unusableServer:
        return RunnerError::unusableServer(error.message);
    case SSHChildSetupError::Kind::controlPathTooLong:
        return RunnerError::controlPathTooLong(error.message);
    case SSHChildSetupError::Kind::platform:
        break;
    }
    return RunnerError::platform(error.message);
}

// One call from its first check to the removal of its files. Lives on the child thread.
class ChildRun : public SSHJob {
public:
    ChildRun(Request request, std::optional<QString> savedPassword, AnswerOnce<CommandOutput> promise)
        : m_request(std::move(request))
        , m_savedPassword(std::move(savedPassword))
        , m_answer(std::move(promise))
        , m_child(m_request.executable, QStringLiteral("kestrov-"))
    {
        sshJobThread().jobs.insert(this);
        m_timer.setSingleShot(true);
        m_grace.setSingleShot(true);
        // A coarse timer may fire up to 5 % early, and the time-out is a promise to the caller.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_grace.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ChildRun::timedOut);
        connect(&m_grace, &QTimer::timeout, this, &ChildRun::graceOver);
        connect(&m_outputCheck, &QTimer::timeout, this, &ChildRun::checkOutputSize);
    }

    void start()
    {
        if (const auto problem = m_child.check(m_request.server))
            return fail(runnerError(*problem));
        if (m_request.sharing == SSHCommandRunner::ConnectionSharing::controlMaster) {
            if (const auto problem = SSHChild::prepareControlFolder(SSHCommandRunner::controlDirectory()))
                return fail(runnerError(*problem));
        }
        m_password = SSHChild::choosePassword(m_request.passwordOverride, m_savedPassword, m_request.server);
        if (m_request.sharing == SSHCommandRunner::ConnectionSharing::controlMaster && !m_request.passwordOverride) {
            QStringList arguments = SSHCommandRunner::makeArguments(QString(), m_request.server, m_password.has_value(),
                                                                    m_request.sharing);
            arguments.removeLast();
            SSHSessionPool& pool = SSHSessionPool::instance();
            // A session rides the master: once the master's socket has gone, a request written to one
            // of its sessions could no longer be taken back.
            const bool masterOpen = QFileInfo::exists(
                SSHSessionPool::controlSocket(m_request.server, SSHCommandRunner::controlDirectory()));
            if (SSHSession* session = masterOpen ? pool.idle(m_request.executable, arguments) : nullptr)
                return runOnSession(session);
            pool.prepare(m_request.executable, arguments, m_password, m_request.server,
                         SSHCommandRunner::controlDirectory());
        }
        startChild();
    }

    void startChild()
    {
        const std::optional<QString>& password = m_password;
        if (const auto problem = m_child.makeFiles(SSHChild::Output::file, password.has_value()))
            return fail(runnerError(*problem));

        const RemoteTimeLimit::RemoteCommand remote
            = RemoteTimeLimit::limited(m_request.command, m_request.timeoutSeconds, m_request.remoteInput);
        m_input = remote.input;
        QProcess* process
            = m_child.makeProcess(this,
                                  SSHCommandRunner::makeArguments(remote.commandLine, m_request.server,
                                                                  password.has_value(), m_request.sharing),
                                  password);
        connect(process, &QProcess::started, this, &ChildRun::started);
        connect(process, &QProcess::finished, this, &ChildRun::ended);
        connect(process, &QProcess::errorOccurred, this, &ChildRun::failed);
        process->start();
        if (!m_answer.isAnswered()) {
            // A command that falls back from a session keeps the time it had left.
            if (!m_timer.isActive())
                m_timer.start(timerInterval(m_request.timeoutSeconds));
            m_outputCheck.start(outputCheckInterval);
        }
    }

    // The program is going down: end the child at once and answer the caller.
    void abandon() override
    {
        if (m_session)
            m_session->abandon();
        m_child.killAndReap(this);
        fail(quitting());
    }

private:
    void runOnSession(SSHSession* session)
    {
        m_session = session;
        session->run(m_request.command, m_request.timeoutSeconds, m_request.remoteInput,
                     [this](const SSHSession::Outcome& outcome) { sessionAnswered(outcome); });
        m_timer.start(timerInterval(m_request.timeoutSeconds));
    }

    // The same errors, in the same order, as a one-off child's end gives.
    void sessionAnswered(const SSHSession::Outcome& outcome)
    {
        const auto* reply = std::get_if<SessionFraming::Reply>(&outcome);
        if (reply
            && (reply->output.size() > SSHChild::outputLimitBytes || reply->errors.size() > SSHChild::outputLimitBytes))
            return fail(RunnerError::outputTooLarge(SSHChild::outputLimitBytes));
        if (m_timedOut)
            return fail(RunnerError::ssh(SSHError::timeout()));
        if (reply && reply->storageFull)
            return fail(RunnerError::ssh(SSHError::nonZeroExit(125, SessionFraming::storageFullMessage())));
        if (!reply) {
            const auto& ended = std::get<SSHSession::Ended>(outcome);
            m_session.clear();
            // Only a request that never reached the session may go to a child of its own: once any
            // of it was written, the server may have run the command, and it must never run twice.
            if (!ended.requestWritten)
                return startChild();
            return fail(RunnerError::ssh(SSHError::nonZeroExit(ended.exitCode, ended.errors)));
        }
        if (reply->status == 0)
            return finish(QString::fromUtf8(reply->output));
        fail(RunnerError::ssh(SSHError::nonZeroExit(reply->status, QString::fromUtf8(reply->errors))));
    }

    void started()
    {
        m_child.process()->write(m_input);
        m_child.process()->closeWriteChannel();
    }

    void failed(QProcess::ProcessError error)
    {
        // Other errors end with finished(); a child that could not start never does.
        if (error != QProcess::FailedToStart)
            return;
        if (m_timedOut)
            return fail(RunnerError::ssh(SSHError::timeout()));
        fail(RunnerError::platform(m_child.process()->errorString()));
    }

    void ended(int exitCode, QProcess::ExitStatus exitStatus)
    {
        if (m_tooLarge || m_child.isOverOutputLimit())
            return fail(RunnerError::outputTooLarge(SSHChild::outputLimitBytes));
        if (m_timedOut)
            return fail(RunnerError::ssh(SSHError::timeout()));
        // A child killed by a signal reports the signal's number, never 0.
        if (exitStatus == QProcess::NormalExit && exitCode == 0)
            return finish(m_child.outputText());
        fail(RunnerError::ssh(SSHError::nonZeroExit(exitCode, m_child.errorText())));
    }

    void timedOut()
    {
        m_timedOut = true;
        if (m_session)
            return m_session->stop();
        stopChild();
    }

    void checkOutputSize()
    {
        if (m_tooLarge || !m_child.isOverOutputLimit())
            return;
        m_tooLarge = true;
        stopChild();
    }

    void stopChild()
    {
        m_outputCheck.stop();
        if (m_grace.isActive())
            return;
        m_child.process()->terminate();
        m_grace.start(terminateGrace);
    }

    // SIGINT, as ssh understands it, then SIGKILL, which nothing survives; finished() follows once
    // the child is reaped.
    void graceOver() { m_child.interruptAndKill(); }

    void fail(const RunnerError& error) { finish(std::unexpected(error)); }

    void finish(CommandOutput outcome)
    {
        if (m_answer.isAnswered())
            return;
        m_timer.stop();
        m_grace.stop();
        m_outputCheck.stop();
        m_child.removeFiles();
        m_answer.answer(std::move(outcome));
        sshJobThread().jobs.remove(this);
        deleteLater();
    }

    const Request m_request;
    const std::optional<QString> m_savedPassword;
    const AnswerOnce<CommandOutput> m_answer;
    SSHChild m_child;
    QByteArray m_input;
    QTimer m_timer;
    QTimer m_grace;
    QTimer m_outputCheck;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    std::optional<QString> m_password;
    QPointer<SSHSession> m_session;
};

SSHConnectionTestResult connectionTestResult(const QString& output, const ServerConfig& server)
{
    QList<QStringView> lines;
    for (const QStringView line : TextRules::lines(output)) {
        const QStringView trimmed = TextRules::trimmed(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    SSHConnectionTestResult result;
    result.serverName = server.name;
    // The first line is the marker the command prints.
    result.hostname = lines.size() >= 2 ? lines[1].toString() : server.host;
    if (lines.size() >= 3) {
        result.nvidiaSMIPath = lines[2].toString();
        result.message = QStringLiteral("SSH works and nvidia-smi is available.");
    } else {
        result.message
            = QStringLiteral("SSH works. nvidia-smi was not found on PATH, so GPU telemetry may be unavailable.");
    }
    return result;
}

} // namespace

SSHCommandRunner::SSHCommandRunner()
    : SSHCommandRunner(KeychainPasswordStore::system())
{
}

SSHCommandRunner::SSHCommandRunner(KeychainPasswordStore passwords, QString executable)
    : m_passwords(std::move(passwords))
    , m_executable(std::move(executable))
{
}

QFuture<CommandOutput> SSHCommandRunner::runAsync(const QString& command,
                                                  const ServerConfig& server,
                                                  double timeoutSeconds,
                                                  const std::optional<QString>& passwordOverride,
                                                  const std::optional<QString>& remoteInput) const
{
    return launch(command, server, timeoutSeconds, passwordOverride, remoteInput, ConnectionSharing::controlMaster);
}

QFuture<CommandOutput> SSHCommandRunner::launch(const QString& command,
                                                const ServerConfig& server,
                                                double timeoutSeconds,
                                                const std::optional<QString>& passwordOverride,
                                                const std::optional<QString>& remoteInput,
                                                ConnectionSharing sharing) const
{
    const CommandOutput stopped{std::unexpected(quitting())};
    const AnswerOnce<CommandOutput> answer(stopped);
    Request request{m_executable, command, server, timeoutSeconds, passwordOverride, remoteInput, sharing};
    // The saved password is read on every call, also when an override is given.
    return launchWithSavedPassword(m_passwords, server, answer, stopped,
                                   [request = std::move(request), answer](const std::optional<QString>& savedPassword) {
                                       return sshJobThread().post([request, answer, savedPassword] {
                                           (new ChildRun(request, savedPassword, answer))->start();
                                       });
                                   });
}

QFuture<ConnectionTestOutcome>
SSHCommandRunner::testConnectionAsync(const ServerConfig& server, const std::optional<QString>& passwordOverride) const
{
    constexpr qint64 extraSeconds = 4;
    const qint64 timeout = server.connectTimeoutSeconds > std::numeric_limits<qint64>::max() - extraSeconds
        ? std::numeric_limits<qint64>::max()
        : server.connectTimeoutSeconds + extraSeconds;
    return chain(launch(testCommand, server, static_cast<double>(timeout), passwordOverride, std::nullopt,
                        ConnectionSharing::ownConnection))
        .then(QtFuture::Launch::Sync, [server](const CommandOutput& output) -> ConnectionTestOutcome {
            if (!output)
                return std::unexpected(output.error());
            return connectionTestResult(*output, server);
        });
}

ConnectionTestOutcome SSHCommandRunner::testConnection(const ServerConfig& server,
                                                       const std::optional<QString>& passwordOverride) const
{
    return waitForResult(testConnectionAsync(server, passwordOverride));
}

QString SSHCommandRunner::controlDirectory()
{
    return ControlFolder::inKestrovFolder(QStringLiteral("ssh-control"));
}

QStringList SSHCommandRunner::makeArguments(const QString& commandLine,
                                            const ServerConfig& server,
                                            bool hasPassword,
                                            ConnectionSharing sharing)
{
    using namespace SSHArgumentParts;
    QStringList arguments;
    appendOption(arguments, hasPassword ? QStringLiteral("BatchMode=no") : QStringLiteral("BatchMode=yes"));
    appendOption(arguments, connectTimeout(server));
    appendOption(arguments, QStringLiteral("ServerAliveInterval=10"));
    appendOption(arguments, QStringLiteral("ServerAliveCountMax=1"));
    if (sharing == ConnectionSharing::controlMaster) {
        appendOption(arguments, QStringLiteral("ControlMaster=auto"));
        appendOption(arguments, QStringLiteral("ControlPersist=60"));
        appendOption(arguments, QStringLiteral("ControlPath=") + controlDirectory() + QStringLiteral("/%C"));
    } else {
        // "ControlMaster=no" alone would still use a master's socket as a client.
        appendOption(arguments, QStringLiteral("ControlMaster=no"));
        appendOption(arguments, QStringLiteral("ControlPath=none"));
    }
    appendOption(arguments, hostKeyChecking(server));
    if (hasPassword) {
        appendOption(arguments, QStringLiteral("NumberOfPasswordPrompts=1"));
        appendOption(arguments, preferredAuthentications());
    }
    arguments << keyAndJumpHost(server) << portAndDestination(server) << commandLine;
    return arguments;
}

} // namespace kestrov
