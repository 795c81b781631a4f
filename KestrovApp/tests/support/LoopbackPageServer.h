#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class QTcpServer;
class QTcpSocket;

namespace kestrov::test {

// What the page server answers for one path.
struct PageReply {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers{};
    QByteArray body{};
    bool silent = false; // takes the request and never answers
};

// A web server on 127.0.0.1 on a port the system picks, plain or over TLS with the tests' self-signed certificate,
// serving fixed answers by path (404 for any other) on the thread that made it, which must run its event loop
// while a client waits. It records the path of every request and closes each connection after its answer.
class LoopbackPageServer : public QObject {
public:
    enum class Transport { plain, selfSignedTLS };

    explicit LoopbackPageServer(Transport transport = Transport::plain);
    ~LoopbackPageServer() override;

    quint16 port() const;
    // "127.0.0.1:<port>", as a preview takes it.
    QString address() const;

    void serve(const QByteArray& path, const PageReply& reply);
    QList<QByteArray> requestedPaths() const { return m_paths; }
    int connections() const { return m_connections; }

private:
    void accept();
    void answer(QTcpSocket* socket, const QByteArray& request);

    QTcpServer* m_server;
    QList<std::pair<QByteArray, PageReply>> m_replies;
    QList<QByteArray> m_paths;
    int m_connections = 0;
};

// A loopback port on which nothing listens (it was free a moment ago).
quint16 closedLoopbackPort();

} // namespace kestrov::test
