#include "ssh/SSHTunnel.h"

#include "concurrent/InFlightThread.h"
#include "concurrent/TimerInterval.h"
#include "concurrent/WaitForResult.h"
#include "ssh/AskpassScript.h"
#include "ssh/PrivateTempFolder.h"
#include "ssh/SSHArgumentCheck.h"
#include "ssh/SSHArgumentParts.h"
#include "text/TextRules.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QPromise>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <chrono>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrov {

namespace {
class TunnelRun;
} // namespace

// What a tunnel object and the runs of its starts share. `current` is touched on the tunnel thread
// only; the counters from any thread.
struct SSHTunnel::Shared {
    std::atomic<qint64> localPort{0};
    // Counts starts and stops: a start whose number is no longer the newest when it gets to run was
    // overtaken and launches nothing.
    std::atomic<quint64> generation{0};
    TunnelRun* current = nullptr;
};

namespace {

using namespace std::chrono_literals;

constexpr auto probeInterval = 150ms;
// How long stop() waits for the tunnel thread; it answers within milliseconds unless the program is
// going down.
constexpr int stopWaitMilliseconds = 10000;

using Promise = std::shared_ptr<QPromise<TunnelStart>>;
using Shared = SSHTunnel::Shared;

struct Request {
    QString executable;
    ServerConfig server;
    QString remoteHost;
    qint64 remotePort = 0;
    double readinessTimeoutSeconds = 0;
    quint64 generation = 0;
};

void answer(const Promise& promise, TunnelStart outcome)
{
    promise->addResult(std::move(outcome));
    promise->finish();
}

TunnelError overtaken()
{
    return TunnelError::stopped(QStringLiteral("The SSH tunnel was stopped before it became ready."));
}

TunnelError quitting()
{
    return TunnelError::stopped(QStringLiteral("The SSH tunnel was stopped because the program is quitting."));
}

InFlightThread<TunnelRun>& tunnelThread();

// One start, from its first check until its child has ended and the tunnel let go of it. Lives on
// the tunnel thread.
class TunnelRun : public QObject {
public:
    TunnelRun(Request request, std::optional<QString> savedPassword, Promise promise, std::shared_ptr<Shared> shared)
        : m_request(std::move(request))
        , m_savedPassword(std::move(savedPassword))
        , m_promise(std::move(promise))
        , m_shared(std::move(shared))
    {
        tunnelThread().jobs.insert(this);
        m_deadlineTimer.setSingleShot(true);
        m_deadlineTimer.setTimerType(Qt::PreciseTimer);
        m_probeTimer.setSingleShot(true);
        connect(&m_deadlineTimer, &QTimer::timeout, this, &TunnelRun::timedOut);
        connect(&m_probeTimer, &QTimer::timeout, this, &TunnelRun::probe);
    }

    ~TunnelRun() override { tunnelThread().jobs.remove(this); }

    void start()
    {
        if (m_request.generation != m_shared->generation.load())
            return failEarly(overtaken());
        if (!QFileInfo::exists(m_request.executable))
            return failEarly(TunnelError::tunnel(SSHTunnelError::missingSSH()));
        if (const auto problem = SSHArgumentCheck::serverProblem(m_request.server))
            return failEarly(TunnelError::unusableServer(*problem));
        const std::optional<qint64> port = SSHTunnel::pickFreeLocalPort();
        if (!port)
            return failEarly(TunnelError::tunnel(SSHTunnelError::couldNotPickPort()));
        m_port = *port;

        // Files made for a start that fails are removed at once, not left for a later stop().
        const auto errors = PrivateTempFolder::createFile(
            PrivateTempFolder::uniqueName(QStringLiteral("kestrov-tunnel-stderr-"), QStringLiteral(".log")),
            QFile::ReadOwner | QFile::WriteOwner);
        if (!errors)
            return failEarly(TunnelError::platform(errors.error()));
        m_errorPath = *errors;

        // The saved password (even when empty), else the record's own when not blank; else none.
        const std::optional<QString> password
            = m_savedPassword ? m_savedPassword : TextRules::trimmedOrAbsent(m_request.server.password);
        if (password) {
            const auto script = AskpassScript::make(QStringLiteral("kestrov-tunnel-askpass-"));
            if (!script)
                return failEarly(TunnelError::platform(script.error()));
            m_askpassPath = *script;
        }

        m_process = new QProcess(this);
        m_process->setProgram(m_request.executable);
        m_process->setArguments(SSHTunnel::makeArguments(m_request.server, m_port, m_request.remoteHost,
                                                         m_request.remotePort, password.has_value()));
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(m_errorPath);
        // Standard input stays QProcess's own pipe, never written: ssh has nothing to read, and never
        // reads the program's terminal.
        if (password)
            m_process->setProcessEnvironment(
                AskpassScript::childEnvironment(QProcessEnvironment::systemEnvironment(), m_askpassPath, *password));
        connect(m_process, &QProcess::finished, this, &TunnelRun::ended);
        connect(m_process, &QProcess::errorOccurred, this, &TunnelRun::failedToStart);

        // A newer start replaces this tunnel's earlier child; it keeps only the newest.
        if (m_shared->current)
            m_shared->current->release();
        m_shared->current = this;
        m_shared->localPort.store(m_port);

        const auto timeout = timerInterval(m_request.readinessTimeoutSeconds);
        m_deadline = QDeadlineTimer(timeout, Qt::PreciseTimer);
        m_process->start();
        if (m_answered)
            return;
        m_deadlineTimer.start(timeout);
        probe();
    }

    // stop(): the tunnel lets go of this run. The child, when still running, is asked to terminate
    // without waiting for its end; the files go at once; a start still waiting answers `stopped`.
    void release()
    {
        letGo();
        answer(std::unexpected(overtaken()));
        deleteWhenDone();
    }

    // The program is going down: end the child at once and answer the caller.
    void abandon()
    {
        if (childRunning()) {
            m_process->disconnect(this);
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        removeFiles();
        answer(std::unexpected(quitting()));
    }

private:
    // One round of the readiness check: the deadline first, then the child, then the port.
    void probe()
    {
        if (m_answered || m_released)
            return;
        if (m_deadline.hasExpired())
            return timedOut();
        if (!childRunning())
            return; // ended() answers
        auto* socket = new QTcpSocket(this);
        connect(socket, &QTcpSocket::connected, this, [this, socket] {
            socket->abort();
            socket->deleteLater();
            // A child that was stopped meanwhile may still have answered: the tunnel is not up.
            if (!m_released)
                answer(m_port);
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
            socket->deleteLater();
            if (!m_answered && !m_released)
                m_probeTimer.start(probeInterval);
        });
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(m_port));
    }

    void timedOut()
    {
        if (m_answered)
            return;
        const QString errorOutput = PrivateTempFolder::readText(m_errorPath);
        // Ends this run's own child; a newer start's child, should one have replaced it, runs on.
        letGo();
        answer(std::unexpected(TunnelError::tunnel(SSHTunnelError::startupTimeout(errorOutput))));
        deleteWhenDone();
    }

    void ended(int exitCode, QProcess::ExitStatus)
    {
        if (!m_answered) {
            // A child killed by a signal reports the signal's number.
            const QString errorOutput = PrivateTempFolder::readText(m_errorPath);
            removeFiles();
            if (m_shared->current == this)
                m_shared->current = nullptr;
            answer(std::unexpected(TunnelError::tunnel(SSHTunnelError::exitedEarly(exitCode, errorOutput))));
        }
        // A tunnel that was up and whose child ended by itself keeps its files until stop().
        deleteWhenDone();
    }

    void failedToStart(QProcess::ProcessError error)
    {
        // Other errors end with finished(); a child that could not start never does.
        if (error != QProcess::FailedToStart)
            return;
        const QString reason = m_process->errorString();
        removeFiles();
        if (m_shared->current == this)
            m_shared->current = nullptr;
        answer(std::unexpected(TunnelError::platform(reason)));
        deleteWhenDone();
    }

    // Out of the tunnel: the child, when still running, is asked to terminate and the files go.
    void letGo()
    {
        if (m_shared->current == this)
            m_shared->current = nullptr;
        m_released = true;
        if (childRunning())
            m_process->terminate();
        removeFiles();
    }

    void failEarly(const TunnelError& error)
    {
        removeFiles();
        answer(std::unexpected(error));
        deleteWhenDone();
    }

    bool childRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

    void removeFiles()
    {
        if (!m_askpassPath.isEmpty())
            QFile::remove(std::exchange(m_askpassPath, {}));
        if (!m_errorPath.isEmpty())
            QFile::remove(std::exchange(m_errorPath, {}));
    }

    void answer(TunnelStart outcome)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_deadlineTimer.stop();
        m_probeTimer.stop();
        kestrov::answer(m_promise, std::move(outcome));
    }

    // Gone once the tunnel has let go of it and no child of it runs: a running child is reaped first.
    void deleteWhenDone()
    {
        if (m_shared->current != this && !childRunning())
            deleteLater();
    }

    const Request m_request;
    const std::optional<QString> m_savedPassword;
    const Promise m_promise;
    const std::shared_ptr<Shared> m_shared;
    QProcess* m_process = nullptr;
    QTimer m_deadlineTimer;
    QTimer m_probeTimer;
    QDeadlineTimer m_deadline;
    qint64 m_port = 0;
    QString m_errorPath;
    QString m_askpassPath;
    bool m_answered = false;
    bool m_released = false;
};

// The thread that starts and watches the ssh child of every tunnel. Never destroyed: children may
// still run when the process ends.
InFlightThread<TunnelRun>& tunnelThread()
{
    static auto* const thread = new InFlightThread<TunnelRun>(QStringLiteral("KestrovTunnel"));
    return *thread;
}

// Runs `task` on the tunnel thread and waits for it; at once when already there.
void runOnTunnelThread(const std::function<void()>& task)
{
    auto& thread = tunnelThread();
    if (thread.isCurrent())
        return task();
    const auto done = std::make_shared<QSemaphore>();
    if (thread.post([task, done] {
            task();
            done->release();
        }))
        done->tryAcquire(1, stopWaitMilliseconds);
}

} // namespace

SSHTunnel::SSHTunnel(ServerConfig server, QString remoteHost, qint64 remotePort)
    : SSHTunnel(std::move(server), std::move(remoteHost), remotePort, KeychainPasswordStore::system())
{
}

SSHTunnel::SSHTunnel(
    ServerConfig server, QString remoteHost, qint64 remotePort, KeychainPasswordStore passwords, QString executable)
    : m_server(std::move(server))
    , m_remoteHost(std::move(remoteHost))
    , m_remotePort(remotePort)
    , m_passwords(std::move(passwords))
    , m_executable(std::move(executable))
    , m_shared(std::make_shared<Shared>())
{
}

SSHTunnel::~SSHTunnel()
{
    stop();
}

qint64 SSHTunnel::localPort() const
{
    return m_shared->localPort.load();
}

QFuture<TunnelStart> SSHTunnel::startAsync(double readinessTimeoutSeconds)
{
    auto promise = std::make_shared<QPromise<TunnelStart>>();
    promise->start();
    QFuture<TunnelStart> future = promise->future();
    Request request{m_executable,          m_server, m_remoteHost, m_remotePort, readinessTimeoutSeconds,
                    ++m_shared->generation};
    // The saved password is read on every start; a read error counts as no saved password.
    m_passwords.passwordAsync(m_server).then(
        QtFuture::Launch::Sync, [request = std::move(request), promise, shared = m_shared](const PasswordRead& saved) {
            std::optional<QString> savedPassword = saved ? *saved : std::nullopt;
            const bool posted = tunnelThread().post([request, promise, shared, savedPassword] {
                (new TunnelRun(request, savedPassword, promise, shared))->start();
            });
            if (!posted)
                answer(promise, std::unexpected(quitting()));
        });
    // Should the chain ever drop the promise, the caller still gets an answer.
    return future.onCanceled([] { return TunnelStart(std::unexpected(quitting())); });
}

TunnelStart SSHTunnel::start(double readinessTimeoutSeconds)
{
    return waitForResult(startAsync(readinessTimeoutSeconds));
}

void SSHTunnel::stop()
{
    // Overtakes starts that have not reached the tunnel thread yet.
    ++m_shared->generation;
    runOnTunnelThread([shared = m_shared] {
        if (shared->current)
            shared->current->release();
    });
}

QStringList SSHTunnel::makeArguments(
    const ServerConfig& server, qint64 localPort, const QString& remoteHost, qint64 remotePort, bool hasPassword)
{
    using namespace SSHArgumentParts;
    QStringList arguments{QStringLiteral("-N"), QStringLiteral("-T")};
    appendOption(arguments, hasPassword ? QStringLiteral("BatchMode=no") : QStringLiteral("BatchMode=yes"));
    appendOption(arguments, QStringLiteral("ExitOnForwardFailure=yes"));
    appendOption(arguments, connectTimeout(server));
    appendOption(arguments, QStringLiteral("ServerAliveInterval=10"));
    appendOption(arguments, QStringLiteral("ServerAliveCountMax=3"));
    appendOption(arguments, hostKeyChecking(server));
    // No bind address: ssh listens on the loopback interface only.
    arguments << QStringLiteral("-L")
              << QString::number(localPort) + u':' + remoteHost + u':' + QString::number(remotePort);
    if (hasPassword) {
        appendOption(arguments, QStringLiteral("NumberOfPasswordPrompts=1"));
        appendOption(arguments, preferredAuthentications());
    }
    arguments << keyAndJumpHost(server) << portAndDestination(server);
    return arguments;
}

std::optional<qint64> SSHTunnel::pickFreeLocalPort()
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo("127.0.0.1", "0", &hints, &found) != 0 || !found)
        return std::nullopt;
    const auto freeFound = qScopeGuard([found] { ::freeaddrinfo(found); });

    int type = found->ai_socktype;
#ifdef SOCK_CLOEXEC
    // A child started meanwhile on another thread must not inherit the socket and hold the port.
    type |= SOCK_CLOEXEC;
#endif
    const int fd = ::socket(found->ai_family, type, found->ai_protocol);
    if (fd < 0)
        return std::nullopt;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    const int yes = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0)
        return std::nullopt;
    if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0)
        return std::nullopt;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 || bound.sin_family != AF_INET)
        return std::nullopt;
    const qint64 port = ntohs(bound.sin_port);
    if (port == 0)
        return std::nullopt;
    return port;
}

} // namespace kestrov
