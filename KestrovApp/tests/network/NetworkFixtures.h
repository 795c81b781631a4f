#pragma once

#include "model/NetworkSummary.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov::network_test {

// A fixed moment, so every "now" of these tests is written from it.
inline QDateTime at(double seconds)
{
    const QDateTime base = QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC);
    return base.addMSecs(qint64(seconds * 1000));
}

inline NetworkConnectionStat socket(const QString& remote,
                                    std::optional<double> threatScore = std::nullopt,
                                    std::optional<QString> direction = std::nullopt,
                                    std::optional<QString> process = std::nullopt,
                                    const QString& state = QStringLiteral("ESTAB"),
                                    const QString& local = QStringLiteral("10.0.0.2:8080"))
{
    NetworkConnectionStat c;
    c.protocolName = QStringLiteral("tcp");
    c.state = state;
    c.localAddress = local;
    c.remoteAddress = remote;
    c.processName = std::move(process);
    c.threatScore = threatScore;
    c.direction = std::move(direction);
    return c;
}

inline SSHAuthEvent ssh(const QString& id,
                        const QString& remoteIP,
                        const QString& type = QStringLiteral("failed"),
                        qint64 attempts = 1,
                        double threatScore = 0)
{
    SSHAuthEvent e;
    e.id = id;
    e.type = type;
    e.remoteIP = remoteIP;
    e.user = QStringLiteral("root");
    e.port = 22;
    e.threatScore = threatScore;
    e.attemptCount = attempts;
    return e;
}

inline NetworkSummary summary(const QString& server,
                              double seconds,
                              QList<NetworkConnectionStat> connections = {},
                              QList<SSHAuthEvent> sshEvents = {},
                              qint64 rx = 0,
                              qint64 tx = 0)
{
    NetworkSummary s;
    s.serverName = server;
    s.generatedAt = at(seconds);
    s.totalRxBytes = rx;
    s.totalTxBytes = tx;
    s.connections = std::move(connections);
    s.sshEvents = std::move(sshEvents);
    s.summarySource = QStringLiteral("ssh-network-rules");
    return s;
}

} // namespace kestrov::network_test
