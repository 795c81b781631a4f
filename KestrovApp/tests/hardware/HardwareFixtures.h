#pragma once

#include "model/AppSnapshot.h"

#include <QUuid>

namespace kestrov::hardware_test {

inline GPUStat gpu(qint64 index, const QString& name = QStringLiteral("NVIDIA A100"))
{
    GPUStat g;
    g.index = index;
    g.name = name;
    g.utilizationPercent = 40;
    g.memoryUsedMB = 40960;
    g.memoryTotalMB = 81920;
    g.temperatureC = 60;
    g.powerDrawW = 250;
    return g;
}

// Identified by `idSeed`, which defaults to the name, so two servers may share a name and keep their identities.
inline ServerSummary server(const QString& name, QList<GPUStat> gpus, const QString& idSeed = {})
{
    ServerSummary s;
    s.id = QUuid::createUuidV5(QUuid(), idSeed.isEmpty() ? name : idSeed);
    s.name = name;
    s.state = ServerConnectionState::connected;
    s.gpus = std::move(gpus);
    return s;
}

inline SystemSensors sensors(const QString& serverName,
                             QList<CPUTemperature> temperatures,
                             QList<DiskIORate> disks,
                             QList<double> loads,
                             qint64 capturedSecs = 1'700'000'000)
{
    return {serverName, QDateTime::fromSecsSinceEpoch(capturedSecs, Qt::UTC), std::move(temperatures), std::move(disks),
            std::move(loads)};
}

} // namespace kestrov::hardware_test
