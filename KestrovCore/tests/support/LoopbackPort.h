#pragma once

#include <QTcpServer>

namespace kestrov::test {

// A loopback port on which nothing listens right now: one the system picked and freed again; 0 when
// none could be had.
inline quint16 closedLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace kestrov::test
