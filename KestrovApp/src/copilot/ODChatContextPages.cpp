// The page blocks of the network map, usage, controls, inference and lab story pages.
#include "copilot/ODChatContext.h"

#include "text/NumberText.h"
#include "threat/ODNMThreat.h"
#include "wire/WireEnum.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrov::ODChatContext {

namespace {

constexpr double gibibyte = 1073741824.0;
constexpr double mebibyte = 1048576.0;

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

QString flag(bool on)
{
    return on ? u"true"_s : u"false"_s;
}

QString yesNo(bool on)
{
    return on ? u"yes"_s : u"no"_s;
}

QString orDash(const std::optional<QString>& text, qsizetype max)
{
    return text ? clean(*text, max) : u"-"_s;
}

// 1.5 GB from a gibibyte on, else whole mebibytes.
QString byteSize(qint64 bytes)
{
    const double gigabytes = double(bytes) / gibibyte;
    if (gigabytes >= 1.0)
        return f(gigabytes, 1) + u" GB"_s;
    return f(double(bytes) / mebibyte, 0) + u" MB"_s;
}

QString traffic(const NetworkSummary& summary)
{
    if (summary.totalRxBytes == 0 && summary.totalTxBytes == 0)
        return u"rx/tx counters unavailable in this view"_s;
    return u"rx "_s + byteSize(summary.totalRxBytes) + u" tx "_s + byteSize(summary.totalTxBytes)
        + u" (cumulative since boot, NOT a rate)"_s;
}

// Stable, highest first; a score that is no number ranks last.
template <class T, class Key>
std::vector<const T*> highestFirst(const std::vector<const T*>& items, Key key)
{
    std::vector<const T*> sorted = items;
    auto rank = [&](const T* item) {
        const double value = double(key(*item));
        return std::isnan(value) ? -HUGE_VAL : value;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const T* a, const T* b) { return rank(a) > rank(b); });
    return sorted;
}

template <class T>
std::vector<const T*> pointers(const QList<T>& items)
{
    std::vector<const T*> list;
    list.reserve(static_cast<std::size_t>(items.size()));
    for (const T& item : items)
        list.push_back(&item);
    return list;
}

struct ScoredConnection {
    const NetworkConnectionStat* connection;
    double score;
};

QString connectionLine(const ScoredConnection& scored)
{
    const NetworkConnectionStat& c = *scored.connection;
    return u"    "_s + f(scored.score, 2) + u' ' + ODNMThreat::levelWord(scored.score) + u' ' + clean(c.protocolName, 8)
        + u" <- "_s + clean(c.remoteAddress, 48) + u' ' + clean(c.countryCode.value_or(u"??"_s), 4) + u' '
        + clean(c.state, 16) + u" proc "_s + orDash(c.processName, 24) + u" user "_s + orDash(c.username, 32);
}

QString sshSourceLine(const SSHAuthEvent* event)
{
    return u"    "_s + clean(event->remoteIP, 45) + u' ' + clean(event->countryCode.value_or(u"??"_s), 4) + u' '
        + clean(event->type, 16) + u" x"_s + n(event->attemptCount) + u" user="_s + clean(event->user, 32) + u" asn="_s
        + orDash(event->asnLabel, 40);
}

QString insightLine(const NetworkInsight* insight)
{
    return u"    ["_s + rawValue(insight->severity) + u"] "_s + clean(insight->title, titleLimit) + u": "_s
        + clean(insight->detail, 120);
}

qint64 downloadedCount(const ModelManager& manager)
{
    return std::count_if(manager.available.cbegin(), manager.available.cend(),
                         [](const ModelManager::Available& entry) { return entry.downloaded; });
}

QString labEventLine(const LabEvent* event)
{
    return u"  "_s + isoFormatter(event->timestamp) + u" ["_s + rawValue(event->severity) + u'/'
        + clean(event->category, nameLimit) + u"] "_s + clean(event->title, titleLimit) + u" — "_s
        + clean(event->message, 100);
}

} // namespace

QStringList networkBlock(const ODStageContext& context)
{
    const QList<NetworkSummary>& summaries = context.snapshot.networkSummaries;
    if (summaries.isEmpty())
        return {u"NETWORK: no summary reported."_s};
    QList<SSHAuthEvent> events;
    std::vector<const NetworkConnectionStat*> connections;
    std::vector<const NetworkInsight*> insights;
    for (const NetworkSummary& summary : summaries) {
        events += summary.sshEvents;
        for (const NetworkConnectionStat& connection : summary.connections)
            connections.push_back(&connection);
        for (const NetworkInsight& insight : summary.insights)
            insights.push_back(&insight);
    }
    const ODSSHEvidenceTable evidence = ODNMThreat::evidence(events);

    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(summaries.size(), 2); ++i) {
        const NetworkSummary& summary = summaries[i];
        lines << u"NETWORK "_s + name(summary.serverName) + u": "_s + n(summary.connections.size())
                + u" connections · ssh log "_s + clean(summary.sshLogStatus, nameLimit) + u" · "_s + traffic(summary);
    }
    if (summaries.size() >= 3)
        lines << u"  (+"_s + n(summaries.size() - 2) + u" more server summaries not shown)"_s;

    const auto all = static_cast<qsizetype>(connections.size());
    const auto inbound = static_cast<qsizetype>(
        std::count_if(connections.cbegin(), connections.cend(),
                      [](const NetworkConnectionStat* connection) { return connection->direction == u"in"_s; }));
    lines << u"  direction: "_s + n(inbound) + u" inbound / "_s + n(all - inbound) + u" outbound-or-unknown"_s;

    std::vector<ScoredConnection> scored;
    scored.reserve(connections.size());
    for (const NetworkConnectionStat* connection : connections)
        scored.push_back({connection, ODNMThreat::score(*connection, evidence)});
    auto rank = [](const ScoredConnection& item) { return std::isnan(item.score) ? -HUGE_VAL : item.score; };
    std::stable_sort(scored.begin(), scored.end(),
                     [&](const ScoredConnection& a, const ScoredConnection& b) { return rank(a) > rank(b); });
    lines << u"  highest-scoring connections:"_s;
    lines += truncated(scored, 6, u"connection", u"  ", connectionLine);

    std::vector<const SSHAuthEvent*> nonSuccess;
    for (const SSHAuthEvent& event : events) {
        if (event.type != u"success"_s)
            nonSuccess.push_back(&event);
    }
    nonSuccess = highestFirst(nonSuccess, [](const SSHAuthEvent& event) { return event.attemptCount; });
    if (events.isEmpty()) {
        lines << u"  SSH auth: no auth-log events in this brief — the auth log is admin-scoped. This is NOT evidence "
                 u"of zero failed logins."_s;
    } else {
        qint64 attempts = 0;
        for (const SSHAuthEvent* event : nonSuccess)
            attempts += event->attemptCount;
        lines << u"  SSH auth: "_s + n(events.size()) + u" event groups · "_s + n(attempts)
                + u" non-success attempts (failed, invalid_user or probe)"_s;
    }
    lines += truncated(nonSuccess, 6, u"ssh source", u"  ", sshSourceLine);

    if (!insights.empty()) {
        lines << u"  agent insights:"_s;
        lines += truncated(insights, 3, u"insight", u"  ", insightLine);
    }
    return lines;
}

QString studentLine(const StudentUsage& student)
{
    const std::optional<QString> command
        = student.activeCommands.isEmpty() ? std::nullopt : std::optional(student.activeCommands.first());
    return u"    "_s + name(student.username) + u" procs "_s + n(student.processCount) + u" (train "_s
        + n(student.trainingProcessCount) + u") cpu "_s + f(student.cpuPercent, 0) + u"% mem "_s
        + f(student.memoryGB, 1) + u" GB vram "_s + f(student.gpuMemoryGB, 1) + u" GB logins "_s + n(student.loginCount)
        + u" last "_s + orDash(student.lastLogin, titleLimit) + u" | "_s + orDash(command, 60);
}

QStringList usageBlock(const ODStageContext& context)
{
    const QList<UsageSummary>& summaries = context.snapshot.usageSummaries;
    std::vector<const StudentUsage*> students;
    for (const UsageSummary& summary : summaries) {
        for (const StudentUsage& student : summary.students)
            students.push_back(&student);
    }
    if (students.empty())
        return {u"USAGE: no per-user rows reported."_s};
    const auto live = std::count_if(students.cbegin(), students.cend(),
                                    [](const StudentUsage* student) { return student->processCount > 0; });
    QStringList lines{u"USERS: "_s + n(qint64(students.size())) + u" over the last "_s + n(summaries.first().days)
                      + u"d · "_s + n(qint64(live)) + u" with live processes"_s};
    lines << u"  by GPU memory:"_s;
    const std::vector<const StudentUsage*> byGPU
        = highestFirst(students, [](const StudentUsage& student) { return student.gpuMemoryGB; });
    lines += truncated(byGPU, 6, u"user", u"  ", [](const StudentUsage* student) { return studentLine(*student); });
    const StudentUsage* topCPU
        = highestFirst(students, [](const StudentUsage& student) { return student.cpuPercent; }).front();
    if (topCPU->username != byGPU.front()->username)
        lines << u"  highest CPU: "_s + studentLine(*topCPU);
    return lines;
}

QStringList controlsBlock(const ODStageContext& context)
{
    const AppSnapshot& snapshot = context.snapshot;
    QStringList lines;
    for (const ModelManager& manager :
         snapshot.modelManagers.first(std::min<qsizetype>(snapshot.modelManagers.size(), 2)))
        lines << u"INFERENCE SERVER "_s + name(manager.serverName) + u": running="_s + flag(manager.running)
                + u" model="_s + orDash(manager.model, 60) + u' ' + n(downloadedCount(manager)) + u'/'
                + n(manager.available.size()) + u" profiles downloaded"_s;
    lines << u"CONTROLS PAGE also exposes start/stop/restart for the inference server and local-only monitoring "
             u"thresholds."_s;
    for (const AgentStatus& agent : snapshot.agentStatuses.first(std::min<qsizetype>(snapshot.agentStatuses.size(), 3)))
        lines << u"AGENT "_s + name(agent.serverName) + u": ok="_s + flag(agent.ok) + u" v"_s + name(agent.version)
                + u" generated "_s + isoFormatter(agent.generatedAt) + u" limit "_s
                + (agent.processLimit ? n(*agent.processLimit) : u"-"_s);
    for (const RecorderHealth& recorder :
         snapshot.recorderHealth.first(std::min<qsizetype>(snapshot.recorderHealth.size(), 2)))
        lines << u"RECORDER "_s + name(recorder.serverName) + u": "_s + n(recorder.activePids.size())
                + u" active pids · disk "_s + f(recorder.diskUsageGB, 1) + u'/' + f(recorder.capGB, 1)
                + u" GB · py-spy "_s + yesNo(recorder.pySpyAvailable) + u" · dcgm "_s + yesNo(recorder.dcgmAvailable);
    return lines + alertBlock(context, 4);
}

QStringList inferenceBlock(const ODStageContext& context)
{
    const QList<ModelManager>& managers = context.snapshot.modelManagers;
    if (managers.isEmpty())
        return {u"INFERENCE: no model-manager block in THIS BRIEF. The page reads it from the server, and role-scoped "
                u"views drop it. Do NOT conclude the model manager is down — say the brief cannot see it."_s};
    QStringList lines;
    for (const ModelManager& manager : managers.first(std::min<qsizetype>(managers.size(), 2))) {
        lines << u"INFERENCE "_s + name(manager.serverName) + u": running="_s + flag(manager.running) + u" model="_s
                + orDash(manager.model, titleLimit) + u" configured="_s + orDash(manager.configuredModel, titleLimit)
                + u" tier="_s + (manager.tier ? n(*manager.tier) : u"-"_s) + u" profile="_s
                + (manager.selectedProfile ? n(*manager.selectedProfile) : u"auto"_s);
        if (manager.tierReason && !manager.tierReason->isEmpty())
            lines << u"  tier reason: "_s + clean(*manager.tierReason, 120);
        lines << u"  profiles: "_s + n(downloadedCount(manager)) + u'/' + n(manager.available.size())
                + u" downloaded"_s;
    }
    return lines + alertBlock(context, 4);
}

QStringList labStoryBlock(const ODStageContext& context)
{
    const AppSnapshot& snapshot = context.snapshot;
    if (snapshot.labEvents.isEmpty())
        return {u"LAB EVENTS: none recorded in this snapshot."_s};
    std::vector<const LabEvent*> newest = pointers(snapshot.labEvents);
    std::stable_sort(newest.begin(), newest.end(),
                     [](const LabEvent* a, const LabEvent* b) { return a->timestamp > b->timestamp; });
    const qsizetype count = snapshot.labEvents.size();
    QStringList lines;
    for (const LabEventStoreSummary& store :
         snapshot.labEventStores.first(std::min<qsizetype>(snapshot.labEventStores.size(), 2)))
        lines << u"LAB EVENT STORE "_s + name(store.serverName) + u": "_s + n(store.eventCount)
                + u" events retained · only "_s + n(count) + u" exported into this snapshot"_s;
    lines << u"NOTE: the Lab Story page normally renders AI-written narrative chapters held app-side; these raw "
             u"events are the page's fallback source, not its content."_s;
    lines << u"LAB EVENTS: "_s + n(count) + u" in snapshot, newest first:"_s;
    lines += truncated(newest, 10, u"event", u"", labEventLine);
    return lines;
}

} // namespace kestrov::ODChatContext
