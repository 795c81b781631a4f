#include "ssh/SSHSession.h"

#include <QUuid>

namespace kestrov {

namespace {

using namespace std::chrono_literals;

constexpr auto terminateGrace = 1000ms;
// ssh's own status when its connection breaks.
constexpr int brokenConnection = 255;

QByteArray nonce()
{
    return QUuid::createUuid().toByteArray(QUuid::Id128);
}

} // namespace

SSHSession::SSHSession(const QString& executable, QStringList arguments, const std::optional<QString>& password)
    : m_child(executable, QStringLiteral("kestrov-session-"))
    , m_arguments(std::move(arguments))
    , m_password(password)
    , m_readyNonce(nonce())
{
    m_readyTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleLifetime);
    connect(&m_idleTimer, &QTimer::timeout, this, &SSHSession::close);
    m_grace.setSingleShot(true);
    m_grace.setTimerType(Qt::PreciseTimer);
    connect(&m_readyTimer, &QTimer::timeout, this, &SSHSession::stop);
    connect(&m_grace, &QTimer::timeout, this, [this] { m_child.interruptAndKill(); });
}

SSHSession::~SSHSession()
{
    sshJobThread().jobs.remove(this);
}

bool SSHSession::start(std::chrono::milliseconds readyWithin,
                       std::function<void(SSHSession*)> settled,
                       std::function<void(SSHSession*)> gone)
{
    m_settled = std::move(settled);
    m_gone = std::move(gone);
    if (m_child.makeFiles(SSHChild::Output::pipe, m_password.has_value()))
        return false;
    const RemoteTimeLimit::RemoteCommand loop = SessionFraming::loopCommand(m_readyNonce, SSHChild::outputLimitBytes);
    QProcess* process = m_child.makeProcess(this, m_arguments << loop.commandLine, m_password);
    connect(process, &QProcess::readyReadStandardOutput, this, &SSHSession::readOutput);
    connect(process, &QProcess::finished, this, &SSHSession::ended);
    // QProcess buffers what it is given and reports each part that has reached the child's pipe.
    connect(process, &QProcess::bytesWritten, this, [this] {
        if (m_state == State::busy)
            m_requestWritten = true;
    });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(brokenConnection, QProcess::CrashExit);
    });
    sshJobThread().jobs.insert(this);
    process->start();
    process->write(loop.input);
    m_readyTimer.start(readyWithin);
    return true;
}

void SSHSession::run(const QString& command,
                     double timeoutSeconds,
                     const std::optional<QString>& input,
                     std::function<void(const Outcome&)> done)
{
    const QByteArray id = nonce();
    m_state = State::busy;
    m_idleTimer.stop();
    m_errorsFrom = m_errors ? m_errors->size() : 0;
    m_requestWritten = false;
    m_done = std::move(done);
    m_reader.emplace(id, SSHChild::outputLimitBytes);
    m_child.process()->write(SessionFraming::request(id, command, timeoutSeconds, input));
}

void SSHSession::close()
{
    if (m_state != State::idle)
        return;
    m_state = State::closing;
    m_child.process()->closeWriteChannel();
}

void SSHSession::stop()
{
    if (m_state == State::gone || m_grace.isActive())
        return;
    m_child.process()->terminate();
    m_grace.start(terminateGrace);
}

void SSHSession::abandon()
{
    m_done = nullptr;
    m_child.killAndReap(this);
    if (m_state != State::gone)
        ended(brokenConnection, QProcess::CrashExit);
}

void SSHSession::readOutput()
{
    const QByteArray bytes = m_child.process()->readAllStandardOutput();
    if (m_state == State::starting) {
        m_received += bytes;
        const std::optional<qsizetype> end = SessionFraming::readyEnd(m_received, m_readyNonce);
        if (!end)
            return;
        // The loop writes nothing after the line until it is sent a command.
        const bool clean = *end == m_received.size();
        m_received.clear();
        if (!clean)
            return stop();
        m_readyTimer.stop();
        // The session rides a master now, and a master that ends ends the session with it.
        m_child.removeAskpass();
        m_errors = m_child.takeErrorFile();
        m_idleTimer.start();
        return settle(State::idle);
    }
    if (m_state != State::busy || !m_reader || m_reader->feed(bytes) == SessionFraming::ReplyReader::State::garbled)
        return stop();
    if (m_reader->state() != SessionFraming::ReplyReader::State::done)
        return;
    const SessionFraming::Reply reply = m_reader->reply();
    m_reader.reset();
    m_state = State::idle;
    m_idleTimer.start();
    if (auto done = std::exchange(m_done, nullptr))
        done(reply);
}

QByteArray SSHSession::errorsOfCommand() const
{
    if (!m_errors || !m_errors->seek(m_errorsFrom))
        return {};
    return m_errors->read(SSHChild::outputLimitBytes);
}

// However ssh ended, a command under it fails as a broken connection does.
void SSHSession::ended(int, QProcess::ExitStatus)
{
    if (m_state == State::gone)
        return;
    const State was = std::exchange(m_state, State::gone);
    m_readyTimer.stop();
    m_idleTimer.stop();
    m_grace.stop();
    sshJobThread().jobs.remove(this);
    if (was == State::busy) {
        if (auto done = std::exchange(m_done, nullptr))
            done(Ended{brokenConnection, QString::fromUtf8(errorsOfCommand()), m_requestWritten});
    }
    m_child.removeFiles();
    if (was == State::starting && m_settled)
        m_settled(this);
    if (m_gone)
        m_gone(this);
}

void SSHSession::settle(State state)
{
    m_state = state;
    if (m_settled)
        m_settled(this);
}

} // namespace kestrov
