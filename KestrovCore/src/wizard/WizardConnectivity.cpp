#include "wizard/WizardConnectivity.h"

#include "concurrent/InFlightThread.h"
#include "concurrent/ReadyFuture.h"
#include "concurrent/TimerInterval.h"

#include <QNetworkProxy>
#include <QPromise>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace kestrov {

namespace {

using Promise = std::shared_ptr<QPromise<bool>>;

class Probe;

// The thread on which every probe's socket and timer live.
InFlightThread<Probe>& probeThread()
{
    static auto* const thread = new InFlightThread<Probe>(QStringLiteral("KestrovProbe"));
    return *thread;
}

// One connection attempt racing its time-out. The socket's events and the timer are delivered on the
// probe thread one after the other, so the answered flag needs no lock: whichever event comes first
// answers, stops the other and aborts the connection, and every later event finds it answered.
class Probe : public QObject {
public:
    Probe(QString host, quint16 port, double timeoutSeconds, Promise promise)
        : m_host(std::move(host))
        , m_port(port)
        , m_timeoutSeconds(timeoutSeconds)
        , m_promise(std::move(promise))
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
        if (!m_answered)
            m_timer.start(timerInterval(m_timeoutSeconds));
    }

    // The program is going down.
    void abandon() { answer(false); }

    void answer(bool reachable)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_timer.stop();
        m_socket.disconnect(this);
        m_socket.abort();
        m_promise->addResult(reachable);
        m_promise->finish();
        probeThread().jobs.remove(this);
        deleteLater();
    }

private:
    const QString m_host;
    const quint16 m_port;
    const double m_timeoutSeconds;
    const Promise m_promise;
    QTcpSocket m_socket;
    QTimer m_timer;
    bool m_answered = false;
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
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    const bool posted = probeThread().post([host, port = *endpoint, timeoutSeconds, promise] {
        (new Probe(host, port, timeoutSeconds, promise))->start();
    });
    if (!posted) {
        promise->addResult(false);
        promise->finish();
    }
    return future;
}

} // namespace kestrov
