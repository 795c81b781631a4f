#include "CaptureServices.h"

#include "concurrent/ReadyFuture.h"

#include <QPromise>
#include <QTcpServer>
#include <QTcpSocket>

#include <list>

namespace kestrov {

CaptureHealthServer::CaptureHealthServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // One request a connection; its headers end with a blank line.
                const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                socket->setProperty("request", request);
                if (!request.contains("\r\n\r\n"))
                    return;
                const QByteArray body = R"({"status":"ok"})";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                              "Content-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

quint16 CaptureHealthServer::port() const
{
    return m_server->serverPort();
}

QFuture<ProcessLaunchOutcome> CaptureLauncher::runAsync(const QString&, const QStringList&, double) const
{
    if (m_outcome)
        return readyFuture(ProcessLaunchOutcome(*m_outcome));
    // Kept for the life of the process, so the call stays unanswered rather than cancelled.
    static std::list<QPromise<ProcessLaunchOutcome>> waiting;
    waiting.emplace_back();
    waiting.back().start();
    return waiting.back().future();
}

} // namespace kestrov
