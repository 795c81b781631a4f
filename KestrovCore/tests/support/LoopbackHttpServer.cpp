#include "support/LoopbackHttpServer.h"
#include "TestPaths.h"

#include "TestFiles.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace kestrov::test {

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(KESTROV_TEST_DATA_DIR "/triage/") + QLatin1StringView(name);
}

// The request in `buffer` once its headers and its Content-Length of body have arrived.
std::optional<RecordedRequest> completeRequest(const QByteArray& buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.first(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    // A value keeps everything after the one space that follows the colon, so that a test sees
    // spaces the client sent around a value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        QByteArray value = line.sliced(colon + 1);
        if (value.startsWith(' '))
            value.remove(0, 1);
        request.headers.append({line.first(colon).trimmed(), value});
    }
    const qsizetype length = request.header("Content-Length").value_or("0").toLongLong();
    if (buffer.size() - headerEnd - 4 < length)
        return std::nullopt;
    request.body = buffer.sliced(headerEnd + 4, length);
    return request;
}

QByteArray statusAndHeaders(const StandInReply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stand-in\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    return out;
}

QByteArray responseBytes(const StandInReply& reply)
{
    return statusAndHeaders(reply) + "Content-Length: " + QByteArray::number(reply.body.size())
        + "\r\nConnection: close\r\n\r\n" + reply.body;
}

// One piece of an endless body, 64 KiB of data with the framing its kind needs.
QByteArray endlessPiece(EndlessBody kind)
{
    static const QByteArray data(0x10000, 'x');
    return kind == EndlessBody::chunked ? "10000\r\n" + data + "\r\n" : data;
}

QByteArray endlessFraming(EndlessBody kind)
{
    switch (kind) {
    case EndlessBody::chunked:
        return "Transfer-Encoding: chunked\r\n";
    case EndlessBody::hugeLength:
        return "Content-Length: 1000000000000\r\n";
    case EndlessBody::none:
    case EndlessBody::unframed:
        break;
    }
    return {};
}

} // namespace

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Lives on the stand-in's thread with its listening server and connections.
class LoopbackHttpServer::Worker : public QObject {
    struct Received {
        QByteArray bytes;
        bool answered = false;
    };

public:
    explicit Worker(LoopbackHttpServer* owner)
        : m_owner(owner)
    {
    }

    quint16 listen(Transport transport)
    {
        if (transport == Transport::selfSignedTLS) {
            auto* server = new QSslServer(this);
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setLocalCertificate(QSslCertificate(readAll(fixture("standin.crt"))));
            tls.setPrivateKey(QSslKey(readAll(fixture("standin.key")), QSsl::Rsa));
            tls.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(tls);
            connect(server, &QSslServer::startedEncryptionHandshake, this, [this] { countConnection(); });
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this, [this] { countConnection(); });
        }
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { acceptPending(); });
        return m_server->listen(QHostAddress::LocalHost, 0) ? m_server->serverPort() : 0;
    }

    void stop()
    {
        delete m_server;
        m_server = nullptr;
    }

private:
    void countConnection()
    {
        const QMutexLocker lock(&m_owner->m_mutex);
        ++m_owner->m_connections;
    }

    void acceptPending()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            auto received = std::make_shared<Received>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                received->bytes += socket->readAll();
                if (received->answered)
                    return;
                if (const auto request = completeRequest(received->bytes)) {
                    received->answered = true;
                    answer(socket, m_owner->handle(*request));
                }
            });
            // What the system took: over TLS, the encrypted bytes.
            const auto count = [this](qint64 bytes) {
                const QMutexLocker lock(&m_owner->m_mutex);
                m_owner->m_bytesSent += bytes;
            };
            if (auto* tls = qobject_cast<QSslSocket*>(socket))
                connect(tls, &QSslSocket::encryptedBytesWritten, this, count);
            else
                connect(socket, &QTcpSocket::bytesWritten, this, count);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket* socket, const StandInReply& reply)
    {
        if (reply.silent)
            return;
        const QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(static_cast<int>(reply.delaySeconds * 1000), this, [this, guarded, reply] {
            if (!guarded)
                return;
            if (reply.trickleSeconds > 0)
                return trickle(guarded, responseBytes(reply), reply.trickleSeconds);
            if (reply.endless != EndlessBody::none)
                return sendEndlessly(guarded, reply);
            guarded->write(responseBytes(reply));
            guarded->disconnectFromHost();
        });
    }

    void trickle(QTcpSocket* socket, const QByteArray& bytes, double seconds)
    {
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, bytes] {
            if (*sent >= bytes.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(bytes.mid((*sent)++, 1));
        });
        timer->start(static_cast<int>(seconds * 1000));
    }

    // A small send buffer keeps what the system took close to what the client read, and at most two chunks wait in
    // the socket, so bytesSent() shows how much the client let through.
    void sendEndlessly(QTcpSocket* socket, const StandInReply& reply)
    {
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 0x10000);
        addEndless(1);
        auto ended = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::disconnected, this, [this, ended] {
            if (!std::exchange(*ended, true))
                addEndless(-1);
        });
        const QByteArray piece = endlessPiece(reply.endless);
        const auto waiting = [socket] {
            const auto* tls = qobject_cast<QSslSocket*>(socket);
            return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
        };
        const auto topUp = [socket, piece, waiting] {
            while (socket->state() == QAbstractSocket::ConnectedState && waiting() < piece.size())
                socket->write(piece);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
        if (auto* tls = qobject_cast<QSslSocket*>(socket))
            connect(tls, &QSslSocket::encryptedBytesWritten, socket, topUp);
        socket->write(statusAndHeaders(reply) + endlessFraming(reply.endless) + "Connection: close\r\n\r\n");
        topUp();
    }

    void addEndless(int change)
    {
        const QMutexLocker lock(&m_owner->m_mutex);
        m_owner->m_endlessRunning += change;
    }

    LoopbackHttpServer* m_owner;
    QTcpServer* m_server = nullptr;
};

LoopbackHttpServer::LoopbackHttpServer(Transport transport)
    : m_transport(transport)
{
    m_thread.setObjectName(QStringLiteral("LoopbackHttpServer"));
    m_thread.start();
    m_worker = new Worker(this);
    m_worker->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_worker, [this, transport] { m_port = m_worker->listen(transport); }, Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_worker->stop();
            delete m_worker;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    const QString scheme = m_transport == Transport::selfSignedTLS ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(scheme + QStringLiteral("://127.0.0.1:") + QString::number(m_port) + path);
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    const QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
}

void LoopbackHttpServer::answerAlways(const StandInReply& reply)
{
    setHandler([reply](const RecordedRequest&) { return reply; });
}

QList<RecordedRequest> LoopbackHttpServer::requests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

int LoopbackHttpServer::connections() const
{
    const QMutexLocker lock(&m_mutex);
    return m_connections;
}

qint64 LoopbackHttpServer::bytesSent() const
{
    const QMutexLocker lock(&m_mutex);
    return m_bytesSent;
}

int LoopbackHttpServer::endlessAnswersRunning() const
{
    const QMutexLocker lock(&m_mutex);
    return m_endlessRunning;
}

QByteArray LoopbackHttpServer::certificatePEM()
{
    return readAll(fixture("standin.crt"));
}

StandInReply LoopbackHttpServer::handle(const RecordedRequest& request)
{
    Handler handler;
    {
        const QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        handler = m_handler;
    }
    return handler ? handler(request) : StandInReply{};
}

} // namespace kestrov::test
