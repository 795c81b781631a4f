// Prints what building the copilot's page brief costs over a large lab (50 servers × 8 GPUs, 5,000 process
// rows, 300 alerts, 200 runs):
//   brief_ms: milliseconds for the slowest page's whole brief (header, body, clamp), the goal under 25;
//   bare_sort_ms: milliseconds for one stable sort of the process rows by CPU, the floor of any brief that
//   ranks them.

#include "BenchTiming.h"
#include "copilot/ODChatContext.h"
#include "wire/WireEnum.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

namespace {

ODStageContext largeLab(const QDateTime& now)
{
    AppSnapshot s;
    s.timestamp = now;
    for (int i = 0; i < 50; ++i) {
        ServerSummary server;
        server.name = QStringLiteral("gpu-node-%1").arg(i);
        server.host = server.name + QStringLiteral(".lab");
        server.state = ServerConnectionState::connected;
        server.lastSeen = now;
        server.diskFreeGB = 100 + i;
        for (int g = 0; g < 8; ++g) {
            GPUStat gpu;
            gpu.index = g;
            gpu.name = QStringLiteral("NVIDIA A100-SXM4-80GB");
            gpu.utilizationPercent = (i * 13 + g * 7) % 101;
            gpu.temperatureC = 30 + (i * 17 + g * 3) % 60;
            gpu.memoryUsedMB = 1000 * g;
            gpu.memoryTotalMB = 81920;
            gpu.powerDrawW = 100 + g;
            gpu.powerLimitW = 400;
            server.gpus.append(gpu);
        }
        s.servers.append(server);
        SystemSensors sensors;
        sensors.serverName = server.name;
        sensors.loadAverage = {1, 2, 3};
        s.sensors.append(sensors);
        AgentStatus agent;
        agent.serverName = server.name;
        agent.version = QStringLiteral("1.4.2");
        agent.processLimit = 200;
        s.agentStatuses.append(agent);
    }
    for (int i = 0; i < 5000; ++i) {
        ProcessStat row;
        row.pid = 1000 + i;
        row.owner = QStringLiteral("user%1").arg(i % 120);
        row.state = i % 97 == 0 ? QStringLiteral("Z") : QStringLiteral("S");
        row.cpuPercent = (i * 7919) % 1000 / 10.0;
        row.memoryPercent = (i * 104729) % 1000 / 20.0;
        row.residentMemoryKB = 1024 * (i % 4096);
        if (i % 5 == 0)
            row.gpuMemoryMB = (i % 80) * 1024.0;
        row.command = QStringLiteral("python train.py --config experiments/run-%1.yaml --seed %2").arg(i).arg(i % 7);
        row.kind = i % 3 == 0 ? ProcessKind::training : ProcessKind::other;
        s.processes.append(row);
    }
    for (int i = 0; i < 300; ++i) {
        KestrovAlert alert;
        alert.severity = static_cast<AlertSeverity>(i % 3);
        alert.title = QStringLiteral("GPU %1 running hot").arg(i % 8);
        alert.message = QStringLiteral("held above 85 C for %1 min").arg(i);
        alert.serverName = QStringLiteral("gpu-node-%1").arg(i % 50);
        alert.timestamp = now.addSecs(-i * 37 % 5000);
        s.alerts.append(alert);
    }
    for (int i = 0; i < 200; ++i) {
        TrainingRun run;
        run.name = QStringLiteral("sweep-%1").arg(i);
        run.serverName = QStringLiteral("gpu-node-%1").arg(i % 50);
        run.status = i % 4 == 0 ? RunStatus::completed : RunStatus::running;
        run.gpuUtilization = (i * 31) % 100;
        run.currentLoss = 1.0 / (i + 1);
        s.runs.append(run);
    }
    return {s, {}, false};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const ODStageContext lab = largeLab(now);
    qsizetype sink = 0;
    double slowestNs = 0;
    for (AppSection section : allCases<AppSection>()) {
        const double ns = nanosecondsPerRun(
            [&] {
                const QStringList lines = ODChatContext::header(section, lab, QStringLiteral("gpu-node-0"),
                                                                QStringLiteral("admin"), QStringLiteral("live"), now)
                    + QStringList{QString()} + ODChatContext::body(section, lab);
                sink += ODChatContext::clamp(lines.join(u'\n')).size();
            },
            200'000'000);
        slowestNs = std::max(slowestNs, ns);
    }
    const double sortNs = nanosecondsPerRun(
        [&] {
            std::vector<const ProcessStat*> rows;
            rows.reserve(size_t(lab.snapshot.processes.size()));
            for (const ProcessStat& row : lab.snapshot.processes)
                rows.push_back(&row);
            std::stable_sort(rows.begin(), rows.end(),
                             [](const ProcessStat* a, const ProcessStat* b) { return a->cpuPercent > b->cpuPercent; });
            sink += rows.front()->pid;
        },
        200'000'000);
    std::printf("brief_ms: %.3f\n", slowestNs / 1e6);
    std::printf("bare_sort_ms: %.3f\n", sortNs / 1e6);
    return sink > 0 ? 0 : 1;
}
