#include "support/LoopbackHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kestrov::test {

namespace {

// Keeps some filler waiting in the socket, topped up as the system takes it.
void pourEndlessly(QTcpSocket* socket)
{
    constexpr qint64 chunk = 256 * 1024;
    const QByteArray filler(chunk, ' ');
    const auto topUp = [socket, filler] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 2 * chunk)
            socket->write(filler);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

// The body length a request head announces; 0 without one.
qint64 contentLength(const QByteArray& head)
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.first(colon).trimmed().toLower() == "content-length")
            return line.sliced(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

// Answers each connection once its request (head and announced body) has arrived.
void serve(QTcpSocket* socket,
           const LoopbackHttpServer::Answer& answer,
           std::atomic<int>& requests,
           std::atomic<qint64>& sent,
           LoopbackHttpServer::Bodies& bodies)
{
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [&sent](qint64 bytes) { sent += bytes; });
    auto request = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, answer, request, answered, &requests, &bodies] {
        if (*answered)
            return;
        request->append(socket->readAll());
        const qsizetype headEnd = request->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const qint64 length = contentLength(request->first(headEnd));
        if (request->size() - headEnd - 4 < length)
            return;
        *answered = true;
        {
            QMutexLocker lock(&bodies.mutex);
            bodies.bodies.append(request->mid(headEnd + 4, length));
        }
        ++requests;
        if (answer.silent)
            return;
        if (answer.endless) {
            socket->write(answer.response);
            pourEndlessly(socket);
            return;
        }
        if (answer.trickle.count() <= 0) {
            socket->write(answer.response);
            socket->disconnectFromHost();
            return;
        }
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, response = answer.response] {
            if (*sent >= response.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(response.mid((*sent)++, 1));
        });
        timer->start(answer.trickle);
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Answer answer)
{
    auto* server = new QTcpServer;
    server->listen(QHostAddress::LocalHost);
    m_port = server->serverPort();
    QObject::connect(server, &QTcpServer::newConnection, server,
                     [server, answer, requests = m_requests, sent = m_sent, bodies = m_bodies] {
                         while (QTcpSocket* socket = server->nextPendingConnection())
                             serve(socket, answer, *requests, *sent, *bodies);
                     });
    server->moveToThread(&m_thread);
    m_server = server;
    m_thread.start();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    QMetaObject::invokeMethod(
        m_server, [server = m_server] { delete server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QByteArray LoopbackHttpServer::response(int code, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(code) + " X\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QUrl LoopbackHttpServer::refusingURL()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/api/health").arg(port));
}

} // namespace kestrov::test
