#pragma once

#include "model/GPUStat.h"
#include "model/ProcessStat.h"
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace kestrov::test {

// The id of alertServer(), as the keys of its alerts and events write it.
inline const char* const alertServerIDText = "6F1D3C2A-8B4E-4F7A-9C1D-2E3F4A5B6C7D";

// A server with a fixed id (stored in lower case, so a key must upper-case it) and the default
// thresholds, which the alert rules raise to their floors of 50 % CPU and 1 GiB.
inline ServerConfig alertServer()
{
    ServerConfig server;
    server.id = QUuid(QStringLiteral("6f1d3c2a-8b4e-4f7a-9c1d-2e3f4a5b6c7d"));
    server.name = QStringLiteral("gpu-lab");
    server.host = QStringLiteral("gpu-lab.example");
    server.processAnomalyAlertsEnabled = true;
    server.wildProcessCPUThreshold = 0;
    server.wildProcessMemoryGBThreshold = 0;
    return server;
}

inline QDateTime alertTime()
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
}

// A quiet running process; tests change the figure they look at.
inline ProcessStat alertProcess(const QString& owner, qint64 pid, const QString& executable)
{
    ProcessStat process;
    process.serverName = QStringLiteral("gpu-lab");
    process.pid = pid;
    process.parentPID = 1;
    process.owner = owner;
    process.state = QStringLiteral("S");
    process.cpuPercent = 0.5;
    process.residentMemoryKB = 65'536;
    process.executable = executable;
    process.command = QStringLiteral("  ") + executable + QStringLiteral(" train.py");
    process.capturedAt = alertTime();
    return process;
}

inline ProcessStat withCPU(ProcessStat process, double percent)
{
    process.cpuPercent = percent;
    return process;
}

inline ProcessStat withResidentKB(ProcessStat process, qint64 kilobytes)
{
    process.residentMemoryKB = kilobytes;
    return process;
}

inline ProcessStat asZombie(ProcessStat process, const QString& state = QStringLiteral("Z"))
{
    process.state = state;
    process.cpuPercent = 0;
    process.residentMemoryKB = 0;
    process.command = QStringLiteral("[") + process.executable + QStringLiteral("] <defunct>");
    return process;
}

inline GPUStat alertGPU(qint64 index, double temperatureC, double memoryUsedMB, double memoryTotalMB)
{
    GPUStat gpu;
    gpu.index = index;
    gpu.name = QStringLiteral("NVIDIA H100 80GB HBM3");
    gpu.temperatureC = temperatureC;
    gpu.memoryUsedMB = memoryUsedMB;
    gpu.memoryTotalMB = memoryTotalMB;
    return gpu;
}

} // namespace kestrov::test
