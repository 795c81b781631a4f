#include "store/SnapshotScoping.h"

#include "store/RunOwnership.h"
#include "text/NeedleSet.h"
#include "text/TextRules.h"

#include <QSet>
#include <QStringMatcher>

#include <algorithm>

namespace kestrov {

namespace {

constexpr QLatin1StringView scopedSourceSuffix(" - scoped");

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What ties a record to the user: the trimmed name, their processes and the runs related to them.
// The name is looked for through one matcher, since run log tails are long texts; process ids and run
// names through one automaton each, so that a text is read once however many there are.
struct Owner {
    explicit Owner(QStringView username)
        : name(TextRules::trimmed(username).toString())
        , nameMatcher(name, Qt::CaseInsensitive)
    {
    }

    bool mentionsName(QStringView text) const { return nameMatcher.indexIn(text) >= 0; }

    QString name; // trimmed
    QStringMatcher nameMatcher;
    QSet<qint64> pids;
    QStringList pidTexts;
    QStringList commands;
    QStringList runNames; // related runs' names, none empty
    QSet<QUuid> knownRuns; // related in the full snapshots they were seen in
    NeedleSet pidNeedles; // of pidTexts, once they are known
    NeedleSet runNeedles; // of runNames, once they are known

    bool mentionsRun(QStringView text) const { return runNeedles.anyIn(text); }
};

QList<ProcessStat> ownProcesses(const AppSnapshot& snapshot, Owner& owner)
{
    QList<ProcessStat> own;
    for (const ProcessStat& process : snapshot.processes) {
        if (!sameName(TextRules::trimmed(process.owner), owner.name))
            continue;
        own.append(process);
        owner.pids.insert(process.pid);
        owner.pidTexts.append(QString::number(process.pid));
        owner.commands.append(process.command);
    }
    owner.pidNeedles = NeedleSet(owner.pidTexts, Qt::CaseSensitive);
    return own;
}

QList<TrainingRun> relatedRuns(const AppSnapshot& snapshot, Owner& owner)
{
    // Every run name is looked for in every own command at once: a pass over the commands.
    QStringList names;
    names.reserve(snapshot.runs.size());
    for (const TrainingRun& run : snapshot.runs)
        names.append(run.name);
    const QList<bool> inOwnCommand = NeedleSet(names, Qt::CaseInsensitive).foundIn(owner.commands);

    QList<TrainingRun> related;
    for (qsizetype i = 0; i < snapshot.runs.size(); ++i) {
        const TrainingRun& run = snapshot.runs[i];
        // Any account can put the user's name in its own run's name, command line or log: a run made from one
        // account's processes is the user's exactly when that account is the user. Only a run of the whole
        // server, or a history sample's run (which no longer tells), is tied to the user by what it mentions.
        const bool isUsers = RunOwnership::isPerUser(run)
            ? sameName(TextRules::trimmed(RunOwnership::namedOwner(run)), owner.name)
            : owner.knownRuns.contains(run.id) || owner.mentionsName(run.name) || owner.mentionsName(run.logTail)
                || inOwnCommand[i];
        if (!isUsers)
            continue;
        related.append(run);
        if (!run.name.isEmpty())
            owner.runNames.append(run.name);
    }
    owner.runNeedles = NeedleSet(owner.runNames, Qt::CaseInsensitive);
    return related;
}

// A plain substring test on the digits: the process 12 also matches a text that reads 120.
bool mentionsProcess(QStringView text, const Owner& owner)
{
    return owner.pidNeedles.anyIn(text);
}

QList<KestrovAlert> relatedAlerts(const AppSnapshot& snapshot, const Owner& owner)
{
    QList<KestrovAlert> related;
    for (const KestrovAlert& alert : snapshot.alerts) {
        const QString text = alert.title + u' ' + alert.message + u' ' + alert.runName.value_or(QString());
        if (owner.mentionsName(text) || owner.mentionsRun(text) || mentionsProcess(text, owner))
            related.append(alert);
    }
    return related;
}

bool isRelatedLabEvent(const LabEvent& event, const Owner& owner)
{
    if (event.username && sameName(*event.username, owner.name))
        return true;
    if (event.processPID && owner.pids.contains(*event.processPID))
        return true;
    const QString text = event.title + u' ' + event.message + u' ' + event.command.value_or(QString());
    return owner.mentionsName(text) || owner.mentionsRun(text);
}

QList<LabEvent> relatedLabEvents(const AppSnapshot& snapshot, const Owner& owner)
{
    QList<LabEvent> related;
    std::ranges::copy_if(snapshot.labEvents, std::back_inserter(related),
                         [&](const LabEvent& event) { return isRelatedLabEvent(event, owner); });
    return related;
}

QList<UsageSummary> ownStudentRows(const AppSnapshot& snapshot, const Owner& owner)
{
    QList<UsageSummary> scopedSummaries;
    for (const UsageSummary& summary : snapshot.usageSummaries) {
        QList<StudentUsage> own;
        std::ranges::copy_if(summary.students, std::back_inserter(own),
                             [&](const StudentUsage& row) { return sameName(row.username, owner.name); });
        if (own.isEmpty())
            continue;
        UsageSummary copy = summary;
        copy.summarySource += scopedSourceSuffix;
        copy.students = own;
        scopedSummaries.append(copy);
    }
    return scopedSummaries;
}

// Names the server the export came from, never one lab's.
QString scopedNetworkText(const QString& username, const QString& serverName, qsizetype connections)
{
    if (connections == 0)
        return QStringLiteral("No live user-owned sockets are visible in this sample; retained scoped network "
                              "insight rows.");
    const QString source
        = serverName.trimmed().isEmpty() ? QStringLiteral("the agent's") : serverName.trimmed() + QStringLiteral("'s");
    return QStringLiteral("%1 has %2 live sampled network connection%3 in %4 current export.")
        .arg(username, QString::number(connections), connections == 1 ? QString() : QStringLiteral("s"), source);
}

// A source reduced to what says nothing of who tried or from where.
SSHAuthEvent anonymous(const SSHAuthEvent& event)
{
    SSHAuthEvent kept;
    kept.type = event.type;
    kept.attemptCount = event.attemptCount;
    kept.firstSeen = event.firstSeen;
    kept.lastSeen = event.lastSeen;
    return kept;
}

// The server's own figures stay whole: its traffic totals, its interfaces and how many sign-in attempts of
// each kind reached it when. What names another account or a remote address leaves: other sockets, the
// packet verdicts, other sign-ins, the raw log and the server's public address.
NetworkSummary scopedNetwork(const NetworkSummary& summary, const Owner& owner, const QString& username)
{
    NetworkSummary copy;
    copy.serverName = summary.serverName;
    copy.generatedAt = summary.generatedAt;
    copy.totalRxBytes = summary.totalRxBytes;
    copy.totalTxBytes = summary.totalTxBytes;
    copy.interfaces = summary.interfaces;
    for (const NetworkConnectionStat& connection : summary.connections) {
        const bool ownUser = connection.username && sameName(*connection.username, owner.name);
        if (ownUser || (connection.pid && owner.pids.contains(*connection.pid)))
            copy.connections.append(connection);
    }
    std::ranges::copy_if(summary.insights, std::back_inserter(copy.insights), [&](const NetworkInsight& insight) {
        return owner.mentionsName(QString(insight.title + u' ' + insight.detail));
    });
    // The user's own verified sign-ins stay, so their view can list them; failed attempts and other accounts'
    // sign-ins are counted only.
    std::ranges::copy_if(summary.sshEvents, std::back_inserter(copy.sshEvents), [&](const SSHAuthEvent& event) {
        return event.type == u"success" && sameName(event.user, owner.name);
    });
    QList<SSHAuthEvent> counted;
    counted.reserve(summary.signInActivity().size());
    for (const SSHAuthEvent& event : summary.signInActivity())
        counted.append(anonymous(event));
    copy.anonymousSignIns = std::move(counted);
    copy.aiSummary = scopedNetworkText(username, summary.serverName, copy.connections.size());
    copy.summarySource = summary.summarySource + scopedSourceSuffix;
    copy.sshLogStatus = QStringLiteral("unknown");
    return copy;
}

QList<NetworkSummary> scopedNetworks(const AppSnapshot& snapshot, const Owner& owner, const QString& username)
{
    QList<NetworkSummary> scopedSummaries;
    scopedSummaries.reserve(snapshot.networkSummaries.size());
    for (const NetworkSummary& summary : snapshot.networkSummaries)
        scopedSummaries.append(scopedNetwork(summary, owner, username));
    return scopedSummaries;
}

QList<ServerSummary> recountedServers(const AppSnapshot& snapshot, const QList<TrainingRun>& runs)
{
    QList<ServerSummary> servers = snapshot.servers;
    for (ServerSummary& server : servers)
        server.activeRuns = std::ranges::count(runs, server.name, &TrainingRun::serverName);
    return servers;
}

} // namespace

AppSnapshot scoped(const AppSnapshot& snapshot, const QString& username, const QSet<QUuid>& knownRuns)
{
    Owner owner(username);
    owner.knownRuns = knownRuns;
    if (owner.name.isEmpty())
        return snapshot;

    AppSnapshot view;
    view.timestamp = snapshot.timestamp;
    view.processes = ownProcesses(snapshot, owner);
    view.runs = relatedRuns(snapshot, owner);
    view.alerts = relatedAlerts(snapshot, owner);
    view.labEvents = relatedLabEvents(snapshot, owner);
    view.usageSummaries = ownStudentRows(snapshot, owner);
    view.networkSummaries = scopedNetworks(snapshot, owner, username);
    view.servers = recountedServers(snapshot, view.runs);
    view.agentStatuses = snapshot.agentStatuses;
    view.labEventStores = snapshot.labEventStores;
    view.sensors = snapshot.sensors;
    view.recorderHealth = snapshot.recorderHealth;
    return view;
}

} // namespace kestrov
