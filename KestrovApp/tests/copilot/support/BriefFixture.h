#pragma once

#include "model/AppSnapshot.h"
#include "stage/ODStageContext.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace kestrov::test {

// The moment the copilot's brief tests ask at.
inline QDateTime briefNow()
{
    return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0), Qt::UTC);
}

inline GPUStat briefGPU(qint64 index, const QString& name, double util, double temp, double usedMB = 40960)
{
    GPUStat gpu;
    gpu.index = index;
    gpu.name = name;
    gpu.utilizationPercent = util;
    gpu.memoryUsedMB = usedMB;
    gpu.memoryTotalMB = 81920;
    gpu.temperatureC = temp;
    gpu.powerDrawW = 250.5;
    gpu.powerLimitW = 400;
    return gpu;
}

inline ProcessStat briefProcess(qint64 pid,
                                const QString& owner,
                                double cpu,
                                double mem,
                                const QString& command,
                                ProcessKind kind = ProcessKind::other,
                                const QString& state = u"R"_s,
                                std::optional<double> gpuMB = std::nullopt)
{
    ProcessStat row;
    row.pid = pid;
    row.owner = owner;
    row.cpuPercent = cpu;
    row.memoryPercent = mem;
    row.residentMemoryKB = 3 * 1048576 + 524288;
    row.command = command;
    row.kind = kind;
    row.state = state;
    row.gpuMemoryMB = gpuMB;
    return row;
}

// One lab seen at one moment with a bit of everything a brief reads: three servers (one offline), five
// GPUs with a tie, eleven processes with a zombie, alerts of every severity, runs active and done,
// three sensor records, two agents and usage across two servers.
inline ODStageContext briefContext()
{
    AppSnapshot s;
    s.timestamp = briefNow().addSecs(-12);

    ServerSummary a;
    a.name = u"gpu-lab-a"_s;
    a.host = u"10.0.0.11"_s;
    a.state = ServerConnectionState::connected;
    a.gpus = {briefGPU(0, u"NVIDIA A100-SXM4-80GB"_s, 97, 71), briefGPU(1, u"NVIDIA A100-SXM4-80GB"_s, 12.5, 84),
              briefGPU(2, u"NVIDIA A100-SXM4-80GB"_s, 0, 38, 512)};
    a.activeRuns = 2;
    a.diskFreeGB = 812.6;
    a.lastSeen = briefNow().addSecs(-15);
    ServerSummary b;
    b.name = u"gpu-lab-b"_s;
    b.host = u"gpu-lab-b.cs.example.edu"_s;
    b.state = ServerConnectionState::degraded;
    b.gpus = {briefGPU(0, u"NVIDIA RTX 6000 Ada"_s, 97, 84), briefGPU(1, u"NVIDIA RTX 6000 Ada"_s, 55, 62)};
    b.activeRuns = 1;
    b.lastSeen = briefNow().addSecs(-40);
    ServerSummary c;
    c.name = u"cpu-box"_s;
    c.host = u"cpu-box.local"_s;
    c.state = ServerConnectionState::offline;
    c.diskFreeGB = 20.5;
    c.lastSeen = briefNow().addSecs(-3600);
    s.servers = {a, b, c};

    TrainingRun r1;
    r1.name = u"llama-8b-sft"_s;
    r1.serverName = u"gpu-lab-a"_s;
    r1.status = RunStatus::running;
    r1.health = RunHealth::healthy;
    r1.currentLoss = 1.23456;
    r1.etaSeconds = 5430;
    r1.throughput = 1843.5;
    r1.gpuUtilization = 96;
    r1.vramUsedGB = 71.25;
    r1.vramTotalGB = 80;
    TrainingRun r2 = r1;
    r2.name = u"vit-base-sweep-3"_s;
    r2.serverName = u"gpu-lab-b"_s;
    r2.status = RunStatus::stalled;
    r2.health = RunHealth::stalled;
    r2.currentLoss.reset();
    r2.etaSeconds.reset();
    r2.throughput = 0;
    r2.gpuUtilization = 3;
    TrainingRun r3 = r1;
    r3.name = u"resnet-baseline"_s;
    r3.status = RunStatus::completed;
    r3.gpuUtilization = 0;
    s.runs = {r2, r1, r3};

    KestrovAlert info;
    info.severity = AlertSeverity::info;
    info.title = u"Agent restarted"_s;
    info.message = u"quarn-agent came back after 4 s"_s;
    info.serverName = u"gpu-lab-a"_s;
    info.timestamp = briefNow().addSecs(-60);
    KestrovAlert warn;
    warn.severity = AlertSeverity::warning;
    warn.title = u"GPU 1 running hot"_s;
    warn.message = u"84 C for 10 min\non gpu-lab-a"_s;
    warn.serverName = u"gpu-lab-a"_s;
    warn.timestamp = briefNow().addSecs(-300);
    KestrovAlert crit;
    crit.severity = AlertSeverity::critical;
    crit.title = u"Run stalled"_s;
    crit.message = u"vit-base-sweep-3 made no progress for 30 min"_s;
    crit.timestamp = briefNow().addSecs(-900);
    KestrovAlert warn2 = warn;
    warn2.title = u"Disk almost full"_s;
    warn2.message = u"cpu-box has 20 GB left"_s;
    warn2.serverName = u"cpu-box"_s;
    warn2.timestamp = briefNow().addSecs(-100);
    s.alerts = {info, warn, crit, warn2};

    s.processes = {
        briefProcess(4101, u"alice"_s, 398.2, 12.5, u"python train.py --config llama.yaml"_s, ProcessKind::training,
                     u"R"_s, 71680),
        briefProcess(4102, u"bob"_s, 99.5, 3.1, u"python sweep.py --lr 3e-4"_s, ProcessKind::training, u"S"_s, 20480),
        briefProcess(220, u"root"_s, 2.5, 0.4, u"/usr/sbin/sshd -D"_s, ProcessKind::system, u"S"_s),
        briefProcess(5001, u"carol"_s, 0.5, 8.75, u"jupyter-lab --no-browser"_s, ProcessKind::notebook, u"S"_s, 0),
        briefProcess(5002, u"carol"_s, 0, 0, u"[python] <defunct>"_s, ProcessKind::other, u"Z"_s),
        briefProcess(6001, u"dave"_s, 45, 1.5, u"slurmstepd: [812.0]"_s, ProcessKind::scheduler, u"Ss"_s),
        briefProcess(6002, u"dave"_s, 45, 1.5, u"bash run.sh"_s, ProcessKind::other, u"S+"_s),
        briefProcess(7001, u"erin"_s, 12, 22, u"python eval.py"_s, ProcessKind::gpu, u"R"_s, 8192),
        briefProcess(7002, u"erin"_s, 1, 0.2, u"tmux"_s, ProcessKind::other, u"S"_s),
        briefProcess(7003, u"frank"_s, 0.2, 0.1, u"vim notes.md"_s, ProcessKind::other, u"S"_s),
        briefProcess(7004, u"grace"_s, 0.1, 0.1, u"htop"_s, ProcessKind::other, u"S"_s),
    };

    AgentStatus agentA;
    agentA.serverName = u"gpu-lab-a"_s;
    agentA.ok = true;
    agentA.version = u"1.4.2"_s;
    agentA.intervalSeconds = 2.25;
    agentA.processLimit = 200;
    agentA.generatedAt = briefNow().addSecs(-13);
    AgentStatus agentB = agentA;
    agentB.serverName = u"gpu-lab-b"_s;
    agentB.ok = false;
    agentB.version = u"1.3.9"_s;
    agentB.intervalSeconds.reset();
    agentB.processLimit = 150;
    s.agentStatuses = {agentA, agentB};

    SystemSensors sensA;
    sensA.serverName = u"gpu-lab-a"_s;
    sensA.cpuTemperatures = {{u"Package id 0"_s, 61.5}, {u"Package id 1"_s, 67}};
    sensA.loadAverage = {12.345, 10.5, 8.125};
    sensA.diskIO = {{u"nvme0n1"_s, 1200.4, 350, 41.5}, {u"sda"_s, 10, 2.5, 88}};
    SystemSensors sensB;
    sensB.serverName = u"gpu-lab-b"_s;
    sensB.loadAverage = {3.5, 2.25};
    sensB.diskIO = {{u"nvme0n1"_s, 80, 20, std::nullopt}};
    SystemSensors sensC;
    sensC.serverName = u"cpu-box"_s;
    s.sensors = {sensA, sensB, sensC};

    StudentUsage alice;
    alice.username = u"alice"_s;
    StudentUsage bob;
    bob.username = u"bob"_s;
    UsageSummary usageA;
    usageA.serverName = u"gpu-lab-a"_s;
    usageA.days = 7;
    usageA.students = {alice, bob};
    UsageSummary usageB;
    usageB.serverName = u"gpu-lab-b"_s;
    usageB.days = 7;
    usageB.students = {alice};
    s.usageSummaries = {usageA, usageB};

    NetworkSummary net;
    net.serverName = u"gpu-lab-a"_s;
    net.connections = {NetworkConnectionStat{}, NetworkConnectionStat{}, NetworkConnectionStat{}};
    s.networkSummaries = {net};

    ODStageContext context;
    context.snapshot = s;
    context.history = {AppSnapshot{}, AppSnapshot{}, AppSnapshot{}, AppSnapshot{}};
    return context;
}

} // namespace kestrov::test
