#include "copilot/ODChatContext.h"

#include "text/NumberText.h"
#include "text/TextRules.h"
#include "wire/WireEnum.h"

#include <QSet>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrov {

namespace ODChatContext {

namespace {

QString f(double value, int decimals)
{
    return fixedDecimalText(value, decimals);
}

QString n(qint64 value)
{
    return QString::number(value);
}

QString name(const QString& text)
{
    return clean(text, nameLimit);
}

// Pointers to the items, stably sorted by `key` from the highest down.
template <class T, class Key>
std::vector<const T*> highestFirst(const QList<T>& items, Key key)
{
    std::vector<const T*> sorted;
    sorted.reserve(static_cast<std::size_t>(items.size()));
    for (const T& item : items)
        sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const T* a, const T* b) { return key(*a) > key(*b); });
    return sorted;
}

struct GPUPair {
    QString serverName;
    const GPUStat* gpu;
};

std::vector<GPUPair> gpuPairs(const AppSnapshot& snapshot)
{
    std::vector<GPUPair> pairs;
    for (const ServerSummary& server : snapshot.servers) {
        for (const GPUStat& gpu : server.gpus)
            pairs.push_back({server.name, &gpu});
    }
    return pairs;
}

QString pairLine(const GPUPair& pair)
{
    return gpuLine(pair.serverName, *pair.gpu);
}

bool isActive(RunStatus status)
{
    return status == RunStatus::warmingUp || status == RunStatus::running || status == RunStatus::stalled;
}

int severityRank(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::critical:
        return 0;
    case AlertSeverity::warning:
        return 1;
    case AlertSeverity::info:
        break;
    }
    return 2;
}

QStringList sensorLines(const SystemSensors& sensors)
{
    QStringList lines{QString(), u"SENSORS "_s + name(sensors.serverName) + u':'};
    if (const auto peak = sensors.peakCPUTempC()) {
        lines.append(u"  cpu peak "_s + f(*peak, 0) + u" C across "_s + n(sensors.cpuTemperatures.size())
                     + u" probes"_s);
    }
    const QList<double>& load = sensors.loadAverage;
    if (load.size() >= 3) {
        lines.append(u"  load avg 1m "_s + f(load[0], 2) + u" / 5m "_s + f(load[1], 2) + u" / 15m "_s + f(load[2], 2));
    } else if (!load.isEmpty()) {
        QStringList values;
        for (double value : load)
            values.append(f(value, 2));
        lines.append(u"  load avg (1/5/15 min order) "_s + values.join(u" / "_s));
    }
    lines.append(u"  disk io total "_s + f(sensors.totalDiskReadKBps(), 0) + u" KB/s read, "_s
                 + f(sensors.totalDiskWriteKBps(), 0) + u" KB/s write"_s);
    if (!sensors.diskIO.isEmpty()) {
        const DiskIORate* busiest = &sensors.diskIO.first();
        for (const DiskIORate& device : sensors.diskIO) {
            if (device.utilizationPercent.value_or(0) > busiest->utilizationPercent.value_or(0))
                busiest = &device;
        }
        QString line = u"  busiest device "_s + name(busiest->device) + u" r "_s + f(busiest->readKBps, 0) + u" w "_s
            + f(busiest->writeKBps, 0) + u" KB/s"_s;
        if (busiest->utilizationPercent)
            line += u" util "_s + f(*busiest->utilizationPercent, 0) + u'%';
        lines.append(line);
    }
    return lines;
}

} // namespace

QString clean(QStringView text, qsizetype max)
{
    QString flat = text.toString();
    flat.replace(u'\n', u' ');
    flat.replace(u'\r', u' ');
    const QStringView trimmed = TextRules::trimmedSpacesAndTabs(flat);
    const qsizetype end = TextRules::charactersEnd(trimmed, max);
    if (end < trimmed.size())
        return trimmed.left(end).toString() + u'…';
    return trimmed.toString();
}

QString isoFormatter(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    QString text = local.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u' ';
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return text + u'Z';
    const int minutes = std::abs(offset) / 60;
    return text + (offset < 0 ? u'-' : u'+')
        + u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString noneLine(QStringView indent)
{
    return indent.toString() + u"  (none)"_s;
}

QString moreLine(qsizetype hidden, QStringView noun, QStringView indent)
{
    QString words = noun.toString();
    if (hidden != 1)
        words += noun.endsWith(u's') ? u"es"_s : u"s"_s;
    return indent.toString() + u"    (+"_s + n(hidden) + u" more "_s + words
        + u" not shown — these are the extremes only)"_s;
}

QString clamp(const QString& text)
{
    static const QString marker = u"\n[brief truncated at 3600 characters — earlier sections are complete]"_s;
    if (TextRules::charactersEnd(text, briefLimit) == text.size())
        return text;
    QString piece = text.left(TextRules::charactersEnd(text, briefLimit - marker.size()));
    const qsizetype lastBreak = piece.lastIndexOf(u'\n');
    if (lastBreak >= 0)
        piece.truncate(lastBreak);
    return piece + marker;
}

QStringList header(AppSection section,
                   const ODStageContext& context,
                   const std::optional<QString>& activeServer,
                   const QString& viewerRole,
                   const QString& mode,
                   const QDateTime& now)
{
    const AppSnapshot& snapshot = context.snapshot;
    const qint64 age = std::max<qint64>(snapshot.timestamp.msecsTo(now) / 1000, 0);

    QStringList servers;
    for (const ServerSummary& server : snapshot.servers) {
        servers.append(name(server.name) + u'[' + rawValue(server.state) + u", "_s + n(server.gpus.size())
                       + u" gpu]"_s);
    }

    QString agent = u"AGENT: not reporting"_s;
    if (!snapshot.agentStatuses.isEmpty()) {
        const AgentStatus& first = snapshot.agentStatuses.first();
        agent = u"AGENT: v"_s + name(first.version) + u" ok="_s + (first.ok ? u"true"_s : u"false"_s) + u" interval="_s
            + (first.intervalSeconds ? f(*first.intervalSeconds, 1) + u's' : u"?"_s);
    }

    qint64 connections = 0;
    for (const NetworkSummary& summary : snapshot.networkSummaries)
        connections += summary.connections.size();
    QSet<QString> users;
    for (const UsageSummary& summary : snapshot.usageSummaries) {
        for (const StudentUsage& student : summary.students)
            users.insert(student.username);
    }

    return {
        u"PAGE: "_s + rawValue(section),
        u"SNAPSHOT: "_s + isoFormatter(snapshot.timestamp) + u" ("_s + n(age) + u"s old at the time of asking)"_s,
        u"HISTORY WINDOW: "_s + n(context.history.size())
            + u" prior snapshots · retains GPU + run metrics ONLY — alerts, processes, network, usage and lab "
              u"events are NOT kept in history"_s,
        u"VIEWER: "_s + viewerRole + u" · data source "_s + mode + u" · active server "_s
            + (activeServer ? name(*activeServer) : u"none"_s),
        u"SERVERS: "_s + (servers.isEmpty() ? u"none reporting"_s : servers.join(u", "_s)),
        agent,
        u"TOTALS: runs "_s + n(snapshot.activeRunCount()) + u" active / "_s + n(snapshot.runs.size())
            + u" known · alerts "_s + n(snapshot.alerts.size()) + u" · processes "_s + n(snapshot.processes.size())
            + u" · connections "_s + n(connections) + u" · users "_s + n(users.size()),
    };
}

QStringList body(AppSection section, const ODStageContext& context)
{
    switch (section) {
    case AppSection::dashboard:
        return dashboardBlock(context);
    case AppSection::myActivity:
        return runBlock(context, 3) + processBlock(context, 5);
    case AppSection::runs:
        return runBlock(context, 6);
    case AppSection::hardware:
        return hardwareBlock(context);
    case AppSection::processes:
    case AppSection::jobs:
        return processBlock(context, 8);
    case AppSection::terminal:
        return QStringList{u"TERMINAL: the pty session is client-side and its scrollback is NOT included in this "
                           u"brief. Reason about the host from the telemetry below."_s}
        + processBlock(context, 5) + alertBlock(context, 3);
    case AppSection::alerts:
        return alertBlock(context, 10);
    case AppSection::servers:
        return serversBlock(context);
    case AppSection::settings:
        return QStringList{u"SETTINGS PAGE — configuration only. The one live value on screen is the agent "
                           u"version string; no metrics are shown. The alerts below are OFF-SCREEN context, not "
                           u"page content."_s}
        + alertBlock(context, 3);
    case AppSection::controls:
        return controlsBlock(context);
    case AppSection::aiDanth:
        return inferenceBlock(context);
    case AppSection::usage:
        return usageBlock(context);
    case AppSection::connectionMap:
        return networkBlock(context);
    case AppSection::labStory:
        return labStoryBlock(context);
    }
    return {};
}

QStringList suggestions(AppSection section)
{
    switch (section) {
    case AppSection::dashboard:
        return {u"What looks wrong right now?"_s, u"Is anything idle that shouldn't be?"_s};
    case AppSection::myActivity:
        return {u"What am I running?"_s, u"Anything of mine stuck?"_s};
    case AppSection::runs:
        return {u"Is this run healthy?"_s, u"Why did throughput drop?"_s};
    case AppSection::hardware:
        return {u"Why is a GPU hot?"_s, u"Is anything thermally throttling?"_s};
    case AppSection::processes:
        return {u"What is eating the CPU?"_s, u"Any stuck or zombie processes?"_s};
    case AppSection::controls:
        return {u"Is the agent reporting correctly?"_s, u"What is safe to restart?"_s};
    case AppSection::aiDanth:
        return {u"Is inference serving healthy?"_s, u"Why is the model manager down?"_s};
    case AppSection::usage:
        return {u"Who is using the box right now?"_s, u"Is one user holding most of the VRAM?"_s};
    case AppSection::connectionMap:
        return {u"Is this host being brute-forced?"_s, u"Which connection is riskiest?"_s};
    case AppSection::terminal:
        return {u"What should I check first on this host?"_s, u"Give me a triage command"_s};
    case AppSection::alerts:
        return {u"What should I fix first?"_s, u"Are these alerts related?"_s};
    case AppSection::labStory:
        return {u"Summarize today on this box"_s, u"What changed recently?"_s};
    case AppSection::jobs:
        return {u"Which GPUs are free to schedule on?"_s, u"Why is my job still pending?"_s};
    case AppSection::servers:
        return {u"Is every server reachable?"_s, u"Which host is stale?"_s};
    case AppSection::settings:
        break;
    }
    return {u"What does this app collect?"_s, u"Explain the viewer roles"_s};
}

QString gpuLine(const QString& serverName, const GPUStat& gpu)
{
    return u"  "_s + name(serverName) + u" gpu"_s + n(gpu.index) + u' ' + name(gpu.name) + u" util "_s
        + f(gpu.utilizationPercent, 0) + u"% vram "_s + f(gpu.memoryUsedMB / 1024, 1) + u'/'
        + f(gpu.memoryTotalMB / 1024, 1) + u" GB temp "_s + f(gpu.temperatureC, 0) + u" C power "_s
        + f(gpu.powerDrawW, 0) + u'/' + f(gpu.powerLimitW, 0) + u" W"_s;
}

QString procLine(const ProcessStat& process)
{
    const QString gpuMemory
        = process.gpuMemoryMB ? u" gpumem "_s + f(*process.gpuMemoryMB / 1024, 1) + u" GB"_s : QString();
    return u"    pid "_s + n(process.pid) + u' ' + clean(process.owner, 32) + u" cpu "_s + f(process.cpuPercent, 0)
        + u"% mem "_s + f(process.memoryPercent, 0) + u"% rss "_s
        + f(static_cast<double>(process.residentMemoryKB) / 1048576, 1) + u" GB"_s + gpuMemory + u" state "_s
        + clean(process.state, 6) + u" ["_s + rawValue(process.kind) + u"] "_s + clean(process.command, 80);
}

QString serverLine(const ServerSummary& server)
{
    QString line = u"  "_s + name(server.name) + u" @ "_s + name(server.host) + u" state="_s + rawValue(server.state)
        + u" gpus="_s + n(server.gpus.size()) + u" runs="_s + n(server.activeRuns) + u" lastSeen="_s
        + isoFormatter(server.lastSeen);
    if (server.diskFreeGB)
        line += u" diskFree="_s + f(*server.diskFreeGB, 0) + u" GB"_s;
    return line;
}

QString alertLine(const KestrovAlert& alert)
{
    QString line = u"  ["_s + rawValue(alert.severity) + u"] "_s + clean(alert.title, titleLimit) + u" — "_s
        + clean(alert.message, 140);
    if (alert.serverName)
        line += u" ("_s + name(*alert.serverName) + u')';
    return line;
}

QString runLine(const TrainingRun& run)
{
    return u"  "_s + clean(run.name, 40) + u" ["_s + rawValue(run.status) + u'/' + rawValue(run.health) + u"] on "_s
        + name(run.serverName) + u" loss "_s + (run.currentLoss ? f(*run.currentLoss, 4) : u"-"_s) + u" thr "_s
        + f(run.throughput, 0) + u"/s gpu "_s + f(run.gpuUtilization, 0) + u"% vram "_s + f(run.vramUsedGB, 1) + u'/'
        + f(run.vramTotalGB, 1) + u" GB eta "_s + (run.etaSeconds ? f(*run.etaSeconds / 60, 0) + u" min"_s : u"-"_s);
}

QStringList serversBlock(const ODStageContext& context)
{
    const QList<ServerSummary>& servers = context.snapshot.servers;
    if (servers.isEmpty())
        return {u"SERVERS: none configured or none reporting."_s};
    QStringList lines{u"SERVERS ("_s + n(servers.size()) + u"):"_s};
    for (const ServerSummary& server : servers)
        lines.append(serverLine(server));
    return lines;
}

QStringList dashboardBlock(const ODStageContext& context)
{
    const AppSnapshot& snapshot = context.snapshot;
    const std::vector<GPUPair> pairs = gpuPairs(snapshot);
    if (pairs.empty()) {
        return QStringList{u"GPU FLEET: no GPUs reporting — this is missing data, NOT an idle fleet."_s}
        + alertBlock(context, 5);
    }
    const GPUPair* busiest = &pairs.front();
    const GPUPair* hottest = &pairs.front();
    const GPUPair* idlest = &pairs.front();
    for (const GPUPair& pair : pairs) {
        if (pair.gpu->utilizationPercent > busiest->gpu->utilizationPercent)
            busiest = &pair;
        if (pair.gpu->temperatureC > hottest->gpu->temperatureC)
            hottest = &pair;
        if (pair.gpu->utilizationPercent < idlest->gpu->utilizationPercent)
            idlest = &pair;
    }
    QStringList lines{
        u"GPU FLEET: "_s + n(static_cast<qint64>(pairs.size())) + u" devices · avg util "_s
            + f(snapshot.averageGPUUtilization(), 0) + u"% · total power "_s + f(snapshot.totalPowerDrawW(), 0)
            + u" W"_s,
        u"  busiest: "_s + pairLine(*busiest),
        u"  hottest: "_s + pairLine(*hottest),
    };
    if (pairs.size() >= 2)
        lines.append(u"  idlest:  "_s + pairLine(*idlest));
    lines.append(QString());
    lines += runBlock(context, 4);
    lines.append(QString());
    lines += alertBlock(context, 5);
    return lines;
}

QStringList hardwareBlock(const ODStageContext& context)
{
    const AppSnapshot& snapshot = context.snapshot;
    std::vector<GPUPair> pairs = gpuPairs(snapshot);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const GPUPair& a, const GPUPair& b) { return a.gpu->temperatureC > b.gpu->temperatureC; });
    QStringList lines{u"GPUS ("_s + n(static_cast<qint64>(pairs.size())) + u", hottest first):"_s};
    lines += truncated(pairs, 8, u"gpu", u"", pairLine);

    const QList<SystemSensors>& sensors = snapshot.sensors;
    if (sensors.size() >= 3)
        lines.append(u"  (+"_s + n(sensors.size() - 2) + u" more sensor blocks not shown)"_s);
    if (sensors.isEmpty()) {
        lines.append(u"SENSORS: none in this brief — role-scoped views drop them. Not evidence the host has no "
                     u"sensors."_s);
    }
    for (qsizetype i = 0; i < std::min<qsizetype>(sensors.size(), 2); ++i)
        lines += sensorLines(sensors[i]);

    for (const ServerSummary& server : snapshot.servers) {
        if (server.diskFreeGB)
            lines.append(u"DISK FREE "_s + name(server.name) + u": "_s + f(*server.diskFreeGB, 0) + u" GB"_s);
    }
    return lines;
}

QStringList processBlock(const ODStageContext& context, qsizetype limit)
{
    const AppSnapshot& snapshot = context.snapshot;
    const QList<ProcessStat>& rows = snapshot.processes;
    if (rows.isEmpty())
        return {u"PROCESSES: none reported."_s};

    std::vector<const ProcessStat*> zombies;
    std::vector<const ProcessStat*> gpuRows;
    QSet<QString> owners;
    for (const ProcessStat& row : rows) {
        owners.insert(row.owner);
        if (row.state.toUpper().startsWith(u'Z'))
            zombies.push_back(&row);
    }
    std::optional<qint64> cap;
    for (const AgentStatus& status : snapshot.agentStatuses) {
        if (status.processLimit && (!cap || *status.processLimit > *cap))
            cap = status.processLimit;
    }

    QString summary = u"PROCESSES: "_s + n(rows.size()) + u" rows in this snapshot"_s;
    if (cap)
        summary += u" (agent cap "_s + n(*cap) + u')';
    summary += u" · "_s + n(owners.size()) + u" distinct owners · "_s + n(static_cast<qint64>(zombies.size()))
        + u" zombie among these rows · "_s + n(snapshot.trainingProcessCount()) + u" training-class"_s;
    QStringList lines{summary};
    if (cap && rows.size() >= *cap) {
        lines.append(u"  NOTE: the table is AT the cap and the agent sorts by CPU descending before truncating, so "
                     u"near-idle rows — zombies included — are cut first. Absence here is not absence on the host."_s);
    }

    const auto line = [](const ProcessStat* row) { return procLine(*row); };
    lines.append(u"  top by CPU:"_s);
    lines += truncated(highestFirst(rows, [](const ProcessStat& p) { return p.cpuPercent; }), limit, u"process", u"  ",
                       line);
    lines.append(u"  top by memory:"_s);
    lines += truncated(highestFirst(rows, [](const ProcessStat& p) { return p.memoryPercent; }),
                       limit > 5 ? limit / 2 : 3, u"process", u"  ", line);

    std::vector<const ProcessStat*> byGPUMemory
        = highestFirst(rows, [](const ProcessStat& p) { return p.gpuMemoryMB.value_or(0); });
    std::erase_if(byGPUMemory, [](const ProcessStat* p) { return p->gpuMemoryMB.value_or(0) <= 0; });
    if (!byGPUMemory.empty()) {
        lines.append(u"  top by GPU memory:"_s);
        lines += truncated(byGPUMemory, 4, u"gpu process", u"  ", line);
    }
    if (!zombies.empty()) {
        lines.append(u"  zombies:"_s);
        lines += truncated(zombies, 4, u"zombie", u"  ", line);
    }
    return lines;
}

QStringList alertBlock(const ODStageContext& context, qsizetype limit)
{
    const QList<KestrovAlert>& alerts = context.snapshot.alerts;
    if (alerts.isEmpty())
        return {u"ALERTS: none open."_s};
    std::vector<const KestrovAlert*> ordered;
    qint64 critical = 0;
    qint64 warning = 0;
    for (const KestrovAlert& alert : alerts) {
        ordered.push_back(&alert);
        critical += alert.severity == AlertSeverity::critical ? 1 : 0;
        warning += alert.severity == AlertSeverity::warning ? 1 : 0;
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const KestrovAlert* a, const KestrovAlert* b) {
        const int rankA = severityRank(a->severity);
        const int rankB = severityRank(b->severity);
        if (rankA != rankB)
            return rankA < rankB;
        return a->timestamp > b->timestamp;
    });
    QStringList lines{u"ALERTS: "_s + n(alerts.size()) + u" open ("_s + n(critical) + u" critical, "_s + n(warning)
                      + u" warning)"_s};
    lines += truncated(ordered, limit, u"alert", u"", [](const KestrovAlert* alert) { return alertLine(*alert); });
    return lines;
}

QStringList runBlock(const ODStageContext& context, qsizetype limit)
{
    const QList<TrainingRun>& runs = context.snapshot.runs;
    if (runs.isEmpty())
        return {u"RUNS: none reported."_s};
    QList<TrainingRun> listed;
    for (const TrainingRun& run : runs) {
        if (isActive(run.status))
            listed.append(run);
    }
    const qsizetype active = listed.size();
    if (listed.isEmpty())
        listed = runs;
    QStringList lines{u"RUNS: "_s + n(runs.size()) + u" known · "_s + n(active) + u" active"_s};
    lines += truncated(highestFirst(listed, [](const TrainingRun& r) { return r.gpuUtilization; }), limit, u"run", u"",
                       [](const TrainingRun* run) { return runLine(*run); });
    return lines;
}

} // namespace ODChatContext

} // namespace kestrov
