#include "support/LoopbackPageServer.h"
#include "TestPaths.h"

#include "TestFiles.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

namespace kestrov::test {

namespace {

const QString certificateFolder = QStringLiteral(KESTROV_SOURCE_DIR "/KestrovCore/tests/data/triage/");

QTcpServer* makeServer(LoopbackPageServer::Transport transport, QObject* parent)
{
    if (transport == LoopbackPageServer::Transport::plain)
        return new QTcpServer(parent);
    auto* server = new QSslServer(parent);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(readAll(certificateFolder + QStringLiteral("standin.crt"))));
    tls.setPrivateKey(QSslKey(readAll(certificateFolder + QStringLiteral("standin.key")), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(tls);
    return server;
}

QByteArray replyBytes(const PageReply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Page\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    return out + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n"
        + reply.body;
}

} // namespace

LoopbackPageServer::LoopbackPageServer(Transport transport)
    : m_server(makeServer(transport, this))
{
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(); });
    m_server->listen(QHostAddress::LocalHost, 0);
}

LoopbackPageServer::~LoopbackPageServer() = default;

quint16 LoopbackPageServer::port() const
{
    return m_server->serverPort();
}

QString LoopbackPageServer::address() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(port());
}

void LoopbackPageServer::serve(const QByteArray& path, const PageReply& reply)
{
    m_replies.append({path, reply});
}

void LoopbackPageServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request = QByteArray()]() mutable {
            request += socket->readAll();
            if (request.contains("\r\n\r\n") && !socket->property("answered").toBool()) {
                socket->setProperty("answered", true);
                answer(socket, request);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackPageServer::answer(QTcpSocket* socket, const QByteArray& request)
{
    const QByteArray path = request.first(request.indexOf("\r\n")).split(' ').value(1);
    m_paths.append(path);
    PageReply reply{.status = 404};
    for (const auto& [served, answer] : m_replies) {
        if (served == path)
            reply = answer;
    }
    if (reply.silent)
        return;
    socket->write(replyBytes(reply));
    socket->disconnectFromHost();
}

quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace kestrov::test
