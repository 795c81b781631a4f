#include "stream/StreamConnection.h"

#include "concurrent/InFlightThread.h"
#include "concurrent/TimerInterval.h"

#include <chrono>

namespace kestrov {

namespace {

using namespace std::chrono_literals;

constexpr double longestDelay = 30.0;
constexpr auto terminateGrace = 2000ms;

InFlightThread<StreamConnection>& streamThread()
{
    static auto* const thread = new InFlightThread<StreamConnection>(QStringLiteral("KestrovGatewayStream"));
    return *thread;
}

} // namespace

StreamConnection::StreamConnection(QString ssh, QStringList arguments, double baseDelay)
    : m_ssh(std::move(ssh))
    , m_arguments(std::move(arguments))
    , m_backoff(baseDelay, longestDelay)
{
    streamThread().jobs.insert(this);
    m_reconnect.setSingleShot(true);
    m_kill.setSingleShot(true);
    connect(&m_reconnect, &QTimer::timeout, this, [this] {
        if (m_stopped)
            return;
        m_backoff.attempted();
        launch();
    });
    connect(&m_kill, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill();
    });
}

bool StreamConnection::post(std::function<void()> task)
{
    return streamThread().post(std::move(task));
}

void StreamConnection::start(Deliver deliver)
{
    if (m_started || m_stopped)
        return;
    m_started = true;
    m_deliver = std::move(deliver);
    launch();
}

void StreamConnection::stop()
{
    m_stopped = true;
    m_reconnect.stop();
    endChild();
}

void StreamConnection::release()
{
    stop();
    m_released = true;
    goIfDone();
}

void StreamConnection::abandon()
{
    m_stopped = true;
    m_reconnect.stop();
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    forget();
}

void StreamConnection::launch()
{
    // A partial line of the child before belongs to no document: joined to the new child's first
    // line it would spoil the current document, which then came only with the file's next change.
    m_accumulator.clear();
    m_process = new QProcess(this);
    m_process->setProgram(m_ssh);
    m_process->setArguments(m_arguments);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &StreamConnection::read);
    connect(m_process, &QProcess::finished, this, &StreamConnection::ended);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A child that could not start sends no finished().
        if (error == QProcess::FailedToStart)
            ended();
    });
    m_process->start();
}

void StreamConnection::read()
{
    if (!m_process || m_stopped)
        return;
    deliverLines(m_accumulator.ingest(m_process->readAllStandardOutput()));
}

void StreamConnection::ended()
{
    read();
    m_kill.stop();
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
    if (!m_stopped)
        m_reconnect.start(timerInterval(m_backoff.delay()));
    goIfDone();
}

void StreamConnection::deliverLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        // Each connection repeats the current file first; an unchanged one is no news.
        if (m_lastFrame == line)
            continue;
        auto status = QuarnStatus::decode(line.toUtf8());
        if (!status)
            continue;
        m_lastFrame = line;
        m_backoff.reset();
        if (m_deliver)
            m_deliver(*status);
    }
}

void StreamConnection::endChild()
{
    if (!m_process || m_kill.isActive())
        return;
    m_process->terminate();
    m_kill.start(terminateGrace);
}

void StreamConnection::goIfDone()
{
    if (m_released && !m_process)
        forget();
}

void StreamConnection::forget()
{
    streamThread().jobs.remove(this);
    deleteLater();
}

} // namespace kestrov
