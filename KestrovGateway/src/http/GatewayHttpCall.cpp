#include "http/GatewayHttpCall.h"

#include "io/HttpRequestBytes.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTimer>

namespace kestrov {

namespace {

// What the socket holds of the answer before it stops reading from the connection.
constexpr qint64 socketReadBuffer = qint64(64) << 10;

} // namespace

GatewayHttpCall::GatewayHttpCall(
    const Request& request, const HttpAnswerRead::Limits& limits, Ended ended, Failed failed, QObject* parent)
    : QObject(parent)
    , m_failed(std::move(failed))
{
    const bool tls = isHttpsAddress(request.url);
    m_socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket->setReadBufferSize(socketReadBuffer);
    if (request.direct)
        m_socket->setProxy(QNetworkProxy::NoProxy);
    m_read = new HttpAnswerRead(*m_socket, limits, [this, ended = std::move(ended)](HttpAnswerRead::Ending ending) {
        m_failed = nullptr;
        m_socket->disconnect(this);
        ended(ending);
    });
    m_read->setParent(this);

    const std::optional<QByteArray> bytes = isHttpAddress(request.url)
        ? httpRequestBytes(request.method, request.url, request.headers, request.body)
        : std::nullopt;
    if (!bytes) {
        // Told from the event loop, as every other outcome is, so that the owner is fully made when it hears.
        QTimer::singleShot(0, this, [this, url = request.url] {
            fail(QStringLiteral("Not a request that can be sent to ") + url.toDisplayString());
        });
        return;
    }
    const auto send = [this, bytes = *bytes] { m_socket->write(bytes); };
    if (tls)
        connect(static_cast<QSslSocket*>(m_socket.data()), &QSslSocket::encrypted, this, send);
    else
        connect(m_socket, &QTcpSocket::connected, this, send);
    // Qt tells the peer's close as an error before the socket disconnects; a disconnect without it is a close on this
    // side (something aborted the socket), which ends the call rather than the answer.
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_disconnected = true;
        if (m_peerClosed) {
            m_read->peerClosed();
            return;
        }
        m_closedHere = true;
        fail(QStringLiteral("The connection was closed."));
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The peer closing is how an answer without a length ends; anything else ends the call.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            m_peerClosed = true;
            m_read->peerClosed();
        } else {
            fail(m_socket->errorString());
        }
    });
    const quint16 port = static_cast<quint16>(request.url.port(tls ? 443 : 80));
    if (tls)
        static_cast<QSslSocket*>(m_socket.data())->connectToHostEncrypted(request.url.host(), port);
    else
        m_socket->connectToHost(request.url.host(), port);
}

GatewayHttpCall::~GatewayHttpCall()
{
    stop();
}

void GatewayHttpCall::stop()
{
    m_read->stop();
    m_failed = nullptr;
    if (m_socket) {
        m_socket->disconnect(this);
        // A socket that told its disconnect may still be inside the close that told it.
        if (!m_disconnected)
            m_socket->abort();
    }
}

void GatewayHttpCall::fail(const QString& error)
{
    const Failed failed = std::exchange(m_failed, nullptr);
    stop();
    if (failed)
        failed(error);
}

} // namespace kestrov
