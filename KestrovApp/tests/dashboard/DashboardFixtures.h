#pragma once

#include "model/AppSnapshot.h"

#include <QUuid>

namespace kestrov::dashboard_test {

inline GPUStat gpu(int index, double utilization, double temperature = 50, double drawW = 0, double limitW = 0)
{
    GPUStat g;
    g.index = index;
    g.name = QStringLiteral("NVIDIA A100");
    g.utilizationPercent = utilization;
    g.temperatureC = temperature;
    g.powerDrawW = drawW;
    g.powerLimitW = limitW;
    return g;
}

inline ServerSummary
server(const QString& name, ServerConnectionState state = ServerConnectionState::connected, QList<GPUStat> gpus = {})
{
    ServerSummary s;
    s.id = QUuid::createUuidV5(QUuid(), name);
    s.name = name;
    s.state = state;
    s.gpus = std::move(gpus);
    return s;
}

inline KestrovAlert alert(AlertSeverity severity,
                          const QString& title = QStringLiteral("alert"),
                          qint64 secondsAfterEpoch = 0,
                          std::optional<QString> serverName = {})
{
    KestrovAlert a;
    a.id = QUuid::createUuidV5(QUuid(), title);
    a.severity = severity;
    a.title = title;
    a.serverName = std::move(serverName);
    a.timestamp = QDateTime::fromSecsSinceEpoch(1'700'000'000 + secondsAfterEpoch, Qt::UTC);
    return a;
}

inline TrainingRun run(const QString& name, RunStatus status, const QString& serverName = QStringLiteral("node1"))
{
    TrainingRun r;
    r.id = QUuid::createUuidV5(QUuid(), name);
    r.name = name;
    r.status = status;
    r.serverName = serverName;
    return r;
}

} // namespace kestrov::dashboard_test
