#pragma once

#include "copilot/support/BriefFixture.h"

namespace kestrov::test {

inline NetworkConnectionStat briefConnection(const QString& remote,
                                             std::optional<double> score,
                                             std::optional<QString> direction = std::nullopt,
                                             const QString& protocol = u"tcp"_s)
{
    NetworkConnectionStat connection;
    connection.protocolName = protocol;
    connection.state = u"ESTABLISHED"_s;
    connection.localAddress = u"10.0.0.11:22"_s;
    connection.remoteAddress = remote;
    connection.threatScore = score;
    connection.direction = std::move(direction);
    return connection;
}

inline SSHAuthEvent
briefSSHEvent(const QString& type, const QString& ip, qint64 attempts, const QString& user = u"root"_s)
{
    SSHAuthEvent event;
    event.type = type;
    event.remoteIP = ip;
    event.user = user;
    event.attemptCount = attempts;
    return event;
}

inline StudentUsage briefStudent(const QString& name, qint64 procs, double cpu, double vram)
{
    StudentUsage student;
    student.username = name;
    student.processCount = procs;
    student.trainingProcessCount = procs > 0 ? 1 : 0;
    student.cpuPercent = cpu;
    student.memoryGB = 12.25;
    student.gpuMemoryGB = vram;
    student.loginCount = 4;
    return student;
}

inline ModelManager briefManager(const QString& server, bool running, std::optional<QString> model)
{
    ModelManager manager;
    manager.serverName = server;
    manager.running = running;
    manager.model = std::move(model);
    ModelManager::Available present;
    present.downloaded = true;
    ModelManager::Available absent;
    manager.available = {present, absent, present};
    return manager;
}

// The rich lab of the page briefs: briefContext() with three network summaries (SSH evidence, insights, a third
// server left out of the server lines), usage rows, three model managers, four agent statuses, three recorder
// records, two lab event stores and twelve lab events with a tie.
inline ODStageContext briefRichContext()
{
    ODStageContext context = briefContext();
    AppSnapshot& s = context.snapshot;

    NetworkSummary a;
    a.serverName = u"gpu-lab-a"_s;
    a.totalRxBytes = 3LL * 1073741824 / 2;
    a.totalTxBytes = 512LL * 1048576;
    a.sshLogStatus = u"ok"_s;
    NetworkConnectionStat sshIn = briefConnection(u"203.0.113.7:51122"_s, std::nullopt, u"in"_s);
    sshIn.processName = u"sshd"_s;
    sshIn.username = u"root"_s;
    sshIn.countryCode = u"NL"_s;
    a.connections
        = {sshIn, briefConnection(u"198.51.100.20:443"_s, 0.3, u"out"_s),
           briefConnection(u"10.0.0.12:6443"_s, 0, std::nullopt), briefConnection(u"192.0.2.55:8080"_s, 0.6, u"IN"_s)};
    a.sshEvents
        = {briefSSHEvent(u"failed"_s, u"203.0.113.7"_s, 14), briefSSHEvent(u"success"_s, u"10.0.0.5"_s, 1, u"alice"_s),
           briefSSHEvent(u"invalid_user"_s, u"198.51.100.99"_s, 3, u"admin"_s)};
    a.sshEvents[0].countryCode = u"NL"_s;
    a.sshEvents[0].asnLabel = u"AS64500 Example Hosting"_s;
    NetworkInsight hot;
    hot.severity = AlertSeverity::warning;
    hot.title = u"Brute force\nfrom 203.0.113.7"_s;
    hot.detail = u"14 failed root logins in 10 minutes"_s;
    a.insights = {hot};
    NetworkSummary b;
    b.serverName = u"gpu-lab-b"_s;
    b.sshLogStatus = u"denied"_s;
    b.connections = {briefConnection(u"192.0.2.9:22"_s, 0.01, u"inbound"_s)};
    NetworkInsight calm;
    calm.title = u"Quiet network"_s;
    calm.detail = u"no unusual peers"_s;
    b.insights = {calm};
    NetworkSummary c;
    c.serverName = u"cpu-box"_s;
    c.sshLogStatus = u"empty"_s;
    c.totalRxBytes = 1023LL * 1048576;
    c.connections = {briefConnection(u"203.0.113.200:5000"_s, 0.95),
                     briefConnection(u"198.51.100.1:53"_s, 0.3, u"in"_s, u"udp"_s)};
    c.sshEvents = {briefSSHEvent(u"probe"_s, u"192.0.2.77"_s, 0)};
    s.networkSummaries = {a, b, c};

    StudentUsage alice = briefStudent(u"alice"_s, 3, 120.4, 70.25);
    alice.lastLogin = u"alice pts/0 10.0.0.5 Mon Dec 14 09:12 still logged in"_s;
    alice.activeCommands = {u"python train.py --config llama.yaml"_s};
    StudentUsage bob = briefStudent(u"bob"_s, 1, 398.5, 20);
    bob.activeCommands = {u"python sweep.py --lr 3e-4"_s};
    StudentUsage carol = briefStudent(u"carol"_s, 0, 0.5, 0);
    s.usageSummaries[0].students = {alice, bob, carol};
    s.usageSummaries[1].students = {briefStudent(u"dave"_s, 2, 45, 8)};

    ModelManager m1 = briefManager(u"gpu-lab-a"_s, true, u"Qwen2.5-72B-Instruct-AWQ"_s);
    m1.configuredModel = u"Qwen2.5-72B-Instruct-AWQ"_s;
    m1.tier = 2;
    m1.tierReason = u"two A100 80GB free;\nKV cache fits 32k context"_s;
    m1.selectedProfile = 0;
    ModelManager m2 = briefManager(u"gpu-lab-b"_s, false, std::nullopt);
    ModelManager m3 = briefManager(u"cpu-box"_s, false, u"tiny"_s);
    s.modelManagers = {m1, m2, m3};

    AgentStatus agentC = s.agentStatuses[0];
    agentC.serverName = u"cpu-box"_s;
    agentC.processLimit.reset();
    AgentStatus agentD = s.agentStatuses[0];
    agentD.serverName = u"spare-node"_s;
    s.agentStatuses = {s.agentStatuses[0], s.agentStatuses[1], agentC, agentD};

    RecorderHealth ra;
    ra.serverName = u"gpu-lab-a"_s;
    ra.activePids = {4101, 4102};
    ra.diskUsageGB = 12.34;
    ra.capGB = 50;
    ra.pySpyAvailable = true;
    ra.dcgmAvailable = false;
    RecorderHealth rb = ra;
    rb.serverName = u"gpu-lab-b"_s;
    rb.activePids = {};
    rb.dcgmAvailable = true;
    RecorderHealth rc = ra;
    rc.serverName = u"cpu-box"_s;
    s.recorderHealth = {ra, rb, rc};

    LabEventStoreSummary storeA;
    storeA.serverName = u"gpu-lab-a"_s;
    storeA.eventCount = 4812;
    LabEventStoreSummary storeB = storeA;
    storeB.serverName = u"gpu-lab-b"_s;
    storeB.eventCount = 0;
    LabEventStoreSummary storeC = storeA;
    storeC.serverName = u"cpu-box"_s;
    s.labEventStores = {storeA, storeB, storeC};
    for (int i = 0; i < 12; ++i) {
        LabEvent event;
        event.id = u"ev-"_s + QString::number(i);
        // Events 4 and 5 share their moment.
        event.timestamp = briefNow().addSecs(-60 * (i == 5 ? 4 : i) - 30);
        event.severity
            = i % 3 == 0 ? AlertSeverity::critical : (i % 3 == 1 ? AlertSeverity::warning : AlertSeverity::info);
        event.category = i == 2 ? u"gpu\nxid"_s : u"training"_s;
        event.title = u"Event "_s + QString::number(i);
        event.message = i == 1 ? u"first line\nsecond line"_s : u"message "_s + QString::number(i);
        event.serverName = u"gpu-lab-a"_s;
        s.labEvents << event;
    }
    return context;
}

} // namespace kestrov::test
