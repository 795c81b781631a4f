#include "ssh/SSHCommandRunner.h"

#include "concurrent/InFlightThread.h"
#include "concurrent/TimerInterval.h"
#include "concurrent/WaitForResult.h"
#include "ssh/AskpassScript.h"
#include "ssh/ControlFolder.h"
#include "ssh/PrivateTempFolder.h"
#include "ssh/SSHArgumentCheck.h"
#include "ssh/SSHArgumentParts.h"
#include "text/TextRules.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPromise>
#include <QTimer>

#include <chrono>
#include <limits>
#include <memory>

#include <signal.h>

namespace kestrov {

namespace {

using namespace std::chrono_literals;

constexpr QFile::Permissions ownerReadWrite = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto terminateGrace = 1000ms;

const QString testCommand = QStringLiteral("printf 'kestrov-ok\\n'; hostname; command -v nvidia-smi || true");

struct Request {
    QString executable;
    QString command;
    ServerConfig server;
    double timeoutSeconds = 0;
    std::optional<QString> passwordOverride;
    std::optional<QString> remoteInput;
};

using Promise = std::shared_ptr<QPromise<CommandOutput>>;

void answer(const Promise& promise, CommandOutput outcome)
{
    promise->addResult(std::move(outcome));
    promise->finish();
}

RunnerError quitting()
{
    return RunnerError::platform(QStringLiteral("The SSH command was stopped because the program is quitting."));
}

// The child's environment: with a password, `base` plus the askpass entries; without one, `base`
// unchanged.
QProcessEnvironment
childEnvironment(const QProcessEnvironment& base, const QString& askpassPath, const std::optional<QString>& password)
{
    return password ? AskpassScript::childEnvironment(base, askpassPath, *password) : base;
}

// The password a call signs in with, first match wins: the override (even when empty), the saved
// password (even when empty), the record's own password when not blank after trimming; else none.
std::optional<QString>
choosePassword(const std::optional<QString>& override, const std::optional<QString>& saved, const ServerConfig& server)
{
    if (override)
        return override;
    if (saved)
        return saved;
    return TextRules::trimmedOrAbsent(server.password);
}

class ChildRun;

// The thread that starts and watches every ssh child of the process.
InFlightThread<ChildRun>& childThread()
{
    static auto* const thread = new InFlightThread<ChildRun>(QStringLiteral("KestrovSSH"));
    return *thread;
}

// One call from its first check to the removal of its files. Lives on the child thread.
class ChildRun : public QObject {
public:
    ChildRun(Request request, std::optional<QString> savedPassword, Promise promise)
        : m_request(std::move(request))
        , m_savedPassword(std::move(savedPassword))
        , m_promise(std::move(promise))
    {
        childThread().jobs.insert(this);
        m_timer.setSingleShot(true);
        m_grace.setSingleShot(true);
        // A coarse timer may fire up to 5 % early, and the time-out is a promise to the caller.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_grace.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ChildRun::timedOut);
        connect(&m_grace, &QTimer::timeout, this, &ChildRun::graceOver);
    }

    void start()
    {
        if (!QFileInfo::exists(m_request.executable))
            return fail(RunnerError::ssh(SSHError::missingSSH()));
        if (const auto problem = SSHArgumentCheck::serverProblem(m_request.server))
            return fail(RunnerError::unusableServer(*problem));
        const QString controlDirectory = SSHCommandRunner::controlDirectory();
        if (const auto problem = SSHArgumentCheck::controlPathProblem(controlDirectory))
            return fail(RunnerError::controlPathTooLong(*problem));
        if (const auto prepared = ControlFolder::prepare(controlDirectory); !prepared)
            return fail(RunnerError::platform(prepared.error()));

        const auto output = PrivateTempFolder::createFile(
            PrivateTempFolder::uniqueName(QStringLiteral("kestrov-stdout-"), QStringLiteral(".log")), ownerReadWrite);
        if (!output)
            return fail(RunnerError::platform(output.error()));
        m_outputPath = *output;
        const auto errors = PrivateTempFolder::createFile(
            PrivateTempFolder::uniqueName(QStringLiteral("kestrov-stderr-"), QStringLiteral(".log")), ownerReadWrite);
        if (!errors)
            return fail(RunnerError::platform(errors.error()));
        m_errorPath = *errors;

        const std::optional<QString> password
            = choosePassword(m_request.passwordOverride, m_savedPassword, m_request.server);
        if (password) {
            const auto script = AskpassScript::make(QStringLiteral("kestrov-askpass-"));
            if (!script)
                return fail(RunnerError::platform(script.error()));
            m_askpassPath = *script;
        }

        m_process = new QProcess(this);
        m_process->setProgram(m_request.executable);
        m_process->setArguments(
            SSHCommandRunner::makeArguments(m_request.command, m_request.server, password.has_value()));
        m_process->setStandardOutputFile(m_outputPath);
        m_process->setStandardErrorFile(m_errorPath);
        // Without input the child reads the null device, never the program's own terminal: ssh and
        // the control master it may leave behind must not compete for it.
        if (!m_request.remoteInput)
            m_process->setStandardInputFile(QProcess::nullDevice());
        if (password)
            m_process->setProcessEnvironment(
                childEnvironment(QProcessEnvironment::systemEnvironment(), m_askpassPath, password));
        connect(m_process, &QProcess::started, this, &ChildRun::started);
        connect(m_process, &QProcess::finished, this, &ChildRun::ended);
        connect(m_process, &QProcess::errorOccurred, this, &ChildRun::failed);
        m_process->start();
        if (!m_done)
            m_timer.start(timerInterval(m_request.timeoutSeconds));
    }

    // The program is going down: end the child at once and answer the caller.
    void abandon()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->disconnect(this);
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        fail(quitting());
    }

private:
    void started()
    {
        if (!m_request.remoteInput)
            return;
        m_process->write(m_request.remoteInput->toUtf8());
        m_process->closeWriteChannel();
    }

    void failed(QProcess::ProcessError error)
    {
        // Other errors end with finished(); a child that could not start never does.
        if (error != QProcess::FailedToStart)
            return;
        if (m_timedOut)
            return fail(RunnerError::ssh(SSHError::timeout()));
        fail(RunnerError::platform(m_process->errorString()));
    }

    void ended(int exitCode, QProcess::ExitStatus exitStatus)
    {
        if (m_timedOut)
            return fail(RunnerError::ssh(SSHError::timeout()));
        // A child killed by a signal reports the signal's number, never 0.
        if (exitStatus == QProcess::NormalExit && exitCode == 0)
            return finish(PrivateTempFolder::readText(m_outputPath));
        fail(RunnerError::ssh(SSHError::nonZeroExit(exitCode, PrivateTempFolder::readText(m_errorPath))));
    }

    void timedOut()
    {
        m_timedOut = true;
        m_process->terminate();
        m_grace.start(terminateGrace);
    }

    // SIGINT, as ssh understands it, then SIGKILL, which nothing survives; finished() follows once
    // the child is reaped.
    void graceOver()
    {
        if (m_process->state() == QProcess::NotRunning)
            return;
        if (const qint64 pid = m_process->processId(); pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGINT);
        m_process->kill();
    }

    void removeFile(const QString& path)
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }

    void fail(const RunnerError& error) { finish(std::unexpected(error)); }

    void finish(CommandOutput outcome)
    {
        if (m_done)
            return;
        m_done = true;
        m_timer.stop();
        m_grace.stop();
        removeFile(m_askpassPath);
        removeFile(m_outputPath);
        removeFile(m_errorPath);
        answer(m_promise, std::move(outcome));
        childThread().jobs.remove(this);
        deleteLater();
    }

    const Request m_request;
    const std::optional<QString> m_savedPassword;
    const Promise m_promise;
    QProcess* m_process = nullptr;
    QTimer m_timer;
    QTimer m_grace;
    QString m_outputPath;
    QString m_errorPath;
    QString m_askpassPath;
    bool m_timedOut = false;
    bool m_done = false;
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
    auto promise = std::make_shared<QPromise<CommandOutput>>();
    promise->start();
    QFuture<CommandOutput> future = promise->future();
    Request request{m_executable, command, server, timeoutSeconds, passwordOverride, remoteInput};
    // The saved password is read on every call, also when an override is given; a read error
    // counts as no saved password.
    m_passwords.passwordAsync(server).then(
        QtFuture::Launch::Sync, [request = std::move(request), promise](const PasswordRead& saved) {
            std::optional<QString> savedPassword = saved ? *saved : std::nullopt;
            const bool posted = childThread().post(
                [request, promise, savedPassword] { (new ChildRun(request, savedPassword, promise))->start(); });
            if (!posted)
                answer(promise, std::unexpected(quitting()));
        });
    // Should the chain ever drop the promise, the caller still gets an answer.
    return future.onCanceled([] { return CommandOutput(std::unexpected(quitting())); });
}

QFuture<ConnectionTestOutcome>
SSHCommandRunner::testConnectionAsync(const ServerConfig& server, const std::optional<QString>& passwordOverride) const
{
    constexpr qint64 extraSeconds = 4;
    const qint64 timeout = server.connectTimeoutSeconds > std::numeric_limits<qint64>::max() - extraSeconds
        ? std::numeric_limits<qint64>::max()
        : server.connectTimeoutSeconds + extraSeconds;
    return runAsync(testCommand, server, static_cast<double>(timeout), passwordOverride, std::nullopt)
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

QStringList SSHCommandRunner::makeArguments(const QString& command, const ServerConfig& server, bool hasPassword)
{
    using namespace SSHArgumentParts;
    QStringList arguments;
    appendOption(arguments, hasPassword ? QStringLiteral("BatchMode=no") : QStringLiteral("BatchMode=yes"));
    appendOption(arguments, connectTimeout(server));
    appendOption(arguments, QStringLiteral("ServerAliveInterval=10"));
    appendOption(arguments, QStringLiteral("ServerAliveCountMax=1"));
    appendOption(arguments, QStringLiteral("ControlMaster=auto"));
    appendOption(arguments, QStringLiteral("ControlPersist=60"));
    appendOption(arguments, QStringLiteral("ControlPath=") + controlDirectory() + QStringLiteral("/%C"));
    appendOption(arguments, hostKeyChecking(server));
    if (hasPassword) {
        appendOption(arguments, QStringLiteral("NumberOfPasswordPrompts=1"));
        appendOption(arguments, preferredAuthentications());
    }
    arguments << keyAndJumpHost(server) << portAndDestination(server) << command;
    return arguments;
}

} // namespace kestrov
