#include "store/SnapshotTrimming.h"

#include "text/TextRules.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace kestrov::SnapshotTrimming {

namespace {

// Per server, the threat score of each origin's verified sign-in, once per origin and account: the first one,
// which is the one the origin's threat trend reads (the user's view of the sample keeps the user's own).
QList<NetworkSummary> signInScores(const QList<NetworkSummary>& summaries)
{
    QList<NetworkSummary> kept;
    for (const NetworkSummary& summary : summaries) {
        NetworkSummary light;
        QSet<QString> seen;
        for (const SSHAuthEvent& event : summary.sshEvents) {
            if (event.type != u"success")
                continue;
            const QString key = event.remoteIP.toLower() + u'\n' + event.user.toLower();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            SSHAuthEvent score;
            // The one word in static text: 240 samples need no copy of it each.
            score.type = QStringLiteral("success");
            score.remoteIP = event.remoteIP;
            score.user = event.user;
            score.threatScore = event.threatScore;
            light.sshEvents.append(score);
        }
        if (light.sshEvents.isEmpty())
            continue;
        light.serverName = summary.serverName;
        light.generatedAt = summary.generatedAt;
        kept.append(light);
    }
    return kept;
}

// Per server, each reported user's GPU memory, which the user's GPU-memory trend reads.
QList<UsageSummary> gpuMemories(const QList<UsageSummary>& summaries)
{
    QList<UsageSummary> kept;
    for (const UsageSummary& summary : summaries) {
        UsageSummary light;
        for (const StudentUsage& student : summary.students) {
            StudentUsage memory;
            memory.username = student.username;
            memory.gpuMemoryGB = student.gpuMemoryGB;
            light.students.append(memory);
        }
        if (light.students.isEmpty())
            continue;
        light.serverName = summary.serverName;
        light.generatedAt = summary.generatedAt;
        kept.append(light);
    }
    return kept;
}

} // namespace

TrainingRun lightweightRun(const TrainingRun& run)
{
    TrainingRun light;
    light.id = run.id;
    light.name = run.name;
    light.serverName = run.serverName;
    light.framework = run.framework;
    light.status = run.status;
    light.health = run.health;
    light.startedAt = run.startedAt;
    light.etaSeconds = run.etaSeconds;
    light.currentLoss = run.currentLoss;
    light.throughput = run.throughput;
    light.flopsTFLOPs = run.flopsTFLOPs;
    light.gpuUtilization = run.gpuUtilization;
    light.vramUsedGB = run.vramUsedGB;
    light.vramTotalGB = run.vramTotalGB;
    light.powerDrawW = run.powerDrawW;
    // The lab story's window chart plots it over the history.
    light.dcgmTFLOPsAchieved = run.dcgmTFLOPsAchieved;
    // The user's view of a sample tells the user's runs by it.
    light.owner = run.owner;
    light.metrics = run.metrics.size() > metricsKept ? run.metrics.last(metricsKept) : run.metrics;
    return light;
}

AppSnapshot historySample(const AppSnapshot& snapshot)
{
    AppSnapshot sample;
    sample.timestamp = snapshot.timestamp;
    sample.servers = snapshot.servers;
    sample.runs.reserve(snapshot.runs.size());
    for (const TrainingRun& run : snapshot.runs)
        sample.runs.append(lightweightRun(run));
    sample.agentStatuses = snapshot.agentStatuses;
    sample.labEventStores = snapshot.labEventStores;
    // The health and open-alert trends count them, and the user's view of a sample picks its own from them.
    sample.alerts = snapshot.alerts;
    sample.networkSummaries = signInScores(snapshot.networkSummaries);
    sample.usageSummaries = gpuMemories(snapshot.usageSummaries);
    return sample;
}

AppSnapshot ofPerson(const AppSnapshot& snapshot, const QString& person)
{
    const QStringView name = TextRules::trimmed(person);
    const auto isPerson = [&](const QString& account) { return account.compare(name, Qt::CaseInsensitive) == 0; };
    AppSnapshot own = snapshot;
    for (NetworkSummary& summary : own.networkSummaries) {
        QList<SSHAuthEvent> theirs;
        std::ranges::copy_if(summary.sshEvents, std::back_inserter(theirs),
                             [&](const SSHAuthEvent& event) { return isPerson(event.user); });
        summary.sshEvents = std::move(theirs);
    }
    for (UsageSummary& summary : own.usageSummaries) {
        QList<StudentUsage> theirs;
        std::ranges::copy_if(summary.students, std::back_inserter(theirs),
                             [&](const StudentUsage& student) { return isPerson(student.username); });
        summary.students = std::move(theirs);
    }
    return own;
}

AppSnapshot diskSnapshot(const AppSnapshot& snapshot)
{
    AppSnapshot copy = historySample(snapshot);
    copy.networkSummaries = snapshot.networkSummaries;
    copy.usageSummaries.clear();
    copy.alerts = snapshot.alerts.first(std::min(snapshot.alerts.size(), cachedAlerts));
    copy.labEvents = snapshot.labEvents.first(std::min(snapshot.labEvents.size(), cachedLabEvents));
    return copy;
}

} // namespace kestrov::SnapshotTrimming
