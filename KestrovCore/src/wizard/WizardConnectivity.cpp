#include "wizard/WizardConnectivity.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/InFlightThread.h"
#include "concurrent/ReadyFuture.h"
#include "concurrent/TimerInterval.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace kestrov {

namespace {

class Probe;

// The thread on which every probe's socket and timer live.
InFlightThread<Probe>& probeThread()
{
    static auto* const thread = new InFlightThread<Probe>(QStringLiteral("KestrovProbe"));
    return *thread;
}

// One connection attempt racing its time-out. The socket's events and the timer are delivered on the
// probe thread one after the other: whichever event comes first answers, stops the other and aborts
// the connection, and every later event finds it answered.
class Probe : public QObject {
public:
    Probe(QString host, quint16 port, double timeoutSeconds, AnswerOnce<bool> promise)
        : m_host(std::move(host))
        , m_port(port)
        , m_timeoutSeconds(timeoutSeconds)
        , m_answer(std::move(promise))
    {
        probeThread().jobs.insert(this);
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(false); });
        // A direct connection: reachability means this machine reaches the host itself.
        m_socket.setProxy(QNetworkProxy::NoProxy);
        connect(&m_socket, &QTcpSocket::connected, this, [this] { answer(true); });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { answer(false); });
    }

    void start()
    {
        m_socket.connectToHost(m_host, m_port);
        if (!m_answer.isAnswered())
            m_timer.start(timerInterval(m_timeoutSeconds));
    }

    // The program is going down.
    void abandon() { answer(false); }

    void answer(bool reachable)
    {
        if (m_answer.isAnswered())
            return;
        m_timer.stop();
        m_socket.disconnect(this);
        m_socket.abort();
        m_answer.answer(reachable);
        probeThread().jobs.remove(this);
        deleteLater();
    }

private:
    const QString m_host;
    const quint16 m_port;
    const double m_timeoutSeconds;
    const AnswerOnce<bool> m_answer;
    QTcpSocket m_socket;
    QTimer m_timer;
};

} // namespace

std::optional<quint16> WizardConnectivity::endpointPort(qint64 port)
{
    const auto clamped = static_cast<quint16>(std::clamp<qint64>(port, 0, 65535));
    if (clamped == 0)
        return std::nullopt;
    return clamped;
}

QFuture<bool> WizardConnectivity::probeTCP(const QString& host, qint64 port, double timeoutSeconds)
{
    const auto endpoint = endpointPort(port);
    if (!endpoint)
        return readyFuture(false);
    const AnswerOnce<bool> answer;
    const bool posted = probeThread().post(
        [host, port = *endpoint, timeoutSeconds, answer] { (new Probe(host, port, timeoutSeconds, answer))->start(); });
    if (!posted)
        answer.answer(false);
    return answer.future();
}

} // namespace kestrov
