#include "store/SnapshotScoping.h"

#include "store/ForeignMentions.h"
#include "store/RunOwnership.h"
#include "text/NeedleSet.h"
#include "text/TextRules.h"

#include <QHash>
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
// The name is looked for through one matcher, since run log tails are long texts; run names through one automaton,
// so that a text is read once however many there are.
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
    QStringList commands;
    QStringList runNames; // related runs' names, none empty
    QSet<QUuid> knownRuns; // related in the full snapshots they were seen in
    QSet<QUuid> runIDs; // of the related runs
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
        owner.commands.append(process.command);
    }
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
        // server is tied to the user by what it mentions, or by the full snapshots it was seen in.
        const bool isUsers = RunOwnership::isPerUser(run) ? RunOwnership::isOwnedBy(run, owner.name)
                                                          : owner.knownRuns.contains(run.id)
                || owner.mentionsName(run.name) || owner.mentionsName(run.logTail) || inOwnCommand[i];
        if (!isUsers)
            continue;
        related.append(run);
        owner.runIDs.insert(run.id);
        if (!run.name.isEmpty())
            owner.runNames.append(run.name);
    }
    owner.runNeedles = NeedleSet(owner.runNames, Qt::CaseInsensitive);
    return related;
}

bool isOwnRunName(const std::optional<QString>& name, const Owner& owner)
{
    return name && std::ranges::any_of(owner.runNames, [&](const QString& own) { return sameName(own, *name); });
}

// The user's own run on `serverName`, made of the user's processes.
std::optional<QString> ownRunOn(const std::optional<QString>& serverName, const QList<TrainingRun>& runs)
{
    const auto own = std::ranges::find_if(
        runs, [&](const TrainingRun& run) { return RunOwnership::isPerUser(run) && run.serverName == serverName; });
    return own == runs.end() ? std::nullopt : std::optional(own->name);
}

QString processesOfOthers(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 process of another account")
                      : QString::number(count) + QStringLiteral(" processes of other accounts");
}

// The alert's message with its list of processes cut to the user's own entries and a count of the rest; none
// when the message no longer holds the list it was made with.
std::optional<QString> ownListing(const KestrovAlert& alert, const QList<AlertProcessEntry>& own)
{
    QStringList listed;
    QStringList ownListed;
    for (const AlertProcessEntry& entry : alert.processes) {
        if (!entry.text.isEmpty())
            listed.append(entry.text);
    }
    for (const AlertProcessEntry& entry : own) {
        if (!entry.text.isEmpty())
            ownListed.append(entry.text);
    }
    const qsizetype others = listed.size() - ownListed.size();
    if (others == 0)
        return alert.message;
    const QString whole = listed.join(QStringLiteral(", "));
    const qsizetype at = alert.message.indexOf(whole);
    if (whole.isEmpty() || at < 0)
        return std::nullopt;
    QString kept = ownListed.join(QStringLiteral(", "));
    kept += (kept.isEmpty() ? QString() : QStringLiteral(" and ")) + processesOfOthers(others);
    return QString(alert.message).replace(at, whole.size(), kept);
}

// An alert about processes (those it lists, or those on its GPU) is the user's when some of them are; it keeps only
// those and names the user's own run, if any. An alert about a run is the user's when the run is. Any other alert
// is about the server and names no one: every user sees it.
std::optional<KestrovAlert> scopedAlert(const KestrovAlert& alert, const Owner& owner, const QList<TrainingRun>& runs)
{
    if (!alert.processes.isEmpty() || alert.gpuIndex) {
        QList<AlertProcessEntry> own;
        std::ranges::copy_if(alert.processes, std::back_inserter(own),
                             [&](const AlertProcessEntry& entry) { return sameName(entry.owner, owner.name); });
        if (own.isEmpty())
            return std::nullopt;
        const std::optional<QString> message = ownListing(alert, own);
        if (!message)
            return std::nullopt;
        KestrovAlert kept = alert;
        kept.message = *message;
        kept.processes = own;
        if (!isOwnRunName(kept.runName, owner))
            kept.runName = kept.gpuIndex ? ownRunOn(kept.serverName, runs) : std::nullopt;
        return kept;
    }
    if (alert.runName) {
        if (isOwnRunName(alert.runName, owner))
            return alert;
        return std::nullopt;
    }
    return alert;
}

QList<KestrovAlert> relatedAlerts(const AppSnapshot& snapshot, const Owner& owner, const QList<TrainingRun>& runs)
{
    QList<KestrovAlert> related;
    for (const KestrovAlert& alert : snapshot.alerts) {
        if (std::optional<KestrovAlert> kept = scopedAlert(alert, owner, runs))
            related.append(std::move(*kept));
    }
    return related;
}

// The collector makes one event of each alert, under the alert's id.
QString alertEventID(const QUuid& alertID)
{
    return QStringLiteral("lab-event:") + alertID.toString(QUuid::WithoutBraces).toLower();
}

// An event of an alert follows the alert as the user sees it. An event about a person or a process is the
// user's when the person or the process is; any other is the user's when it mentions them or their runs.
std::optional<LabEvent> scopedLabEvent(const LabEvent& event,
                                       const Owner& owner,
                                       const QHash<QString, const KestrovAlert*>& alertsByEvent,
                                       const QHash<QString, const KestrovAlert*>& scopedAlertsByEvent)
{
    if (alertsByEvent.contains(event.id)) {
        const KestrovAlert* alert = scopedAlertsByEvent.value(event.id);
        if (!alert)
            return std::nullopt;
        LabEvent kept = event;
        kept.message = alert->message;
        return kept;
    }
    if (event.username)
        return sameName(TextRules::trimmed(*event.username), owner.name) ? std::optional(event) : std::nullopt;
    if (event.processPID)
        return owner.pids.contains(*event.processPID) ? std::optional(event) : std::nullopt;
    const QString text = event.title + u' ' + event.message + u' ' + event.command.value_or(QString());
    if (owner.mentionsName(text) || owner.mentionsRun(text))
        return event;
    return std::nullopt;
}

QList<LabEvent> relatedLabEvents(const AppSnapshot& snapshot, const Owner& owner, const QList<KestrovAlert>& alerts)
{
    QHash<QString, const KestrovAlert*> alertsByEvent;
    for (const KestrovAlert& alert : snapshot.alerts)
        alertsByEvent.insert(alertEventID(alert.id), &alert);
    QHash<QString, const KestrovAlert*> scopedAlertsByEvent;
    for (const KestrovAlert& alert : alerts)
        scopedAlertsByEvent.insert(alertEventID(alert.id), &alert);
    QList<LabEvent> related;
    for (const LabEvent& event : snapshot.labEvents) {
        if (std::optional<LabEvent> kept = scopedLabEvent(event, owner, alertsByEvent, scopedAlertsByEvent))
            related.append(std::move(*kept));
    }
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

// Of the recorder's state, what is the user's (the processes it follows for them and the logs it adopted for
// them) beside the figures that name no one.
QList<RecorderHealth> ownRecorders(const AppSnapshot& snapshot, const Owner& owner)
{
    QList<RecorderHealth> kept;
    kept.reserve(snapshot.recorderHealth.size());
    for (const RecorderHealth& recorder : snapshot.recorderHealth) {
        RecorderHealth own = recorder;
        own.activeRecorders.clear();
        own.activePids.clear();
        own.adoptedPaths.clear();
        for (const RecorderActiveEntry& entry : recorder.activeRecorders) {
            if (!sameName(TextRules::trimmed(entry.owner), owner.name))
                continue;
            own.activeRecorders.append(entry);
            if (entry.adoptedFrom && recorder.adoptedPaths.contains(*entry.adoptedFrom))
                own.adoptedPaths.append(*entry.adoptedFrom);
        }
        std::ranges::copy_if(recorder.activePids, std::back_inserter(own.activePids),
                             [&](qint64 pid) { return owner.pids.contains(pid); });
        kept.append(own);
    }
    return kept;
}

// Drops what still names someone else once the view kept what is the user's: a text written about several
// accounts, or one another account wrote so as to mention the user.
void withoutOthers(AppSnapshot& view, const ForeignMentions& others)
{
    const auto alertNames = [&](const KestrovAlert& alert) {
        return others.in(alert.title) || others.in(alert.message) || others.in(alert.runName.value_or(QString()));
    };
    view.alerts.removeIf(alertNames);
    view.labEvents.removeIf([&](const LabEvent& event) {
        return others.in(event.title) || others.in(event.message) || others.in(event.command.value_or(QString()));
    });
    for (NetworkSummary& summary : view.networkSummaries) {
        summary.insights.removeIf(
            [&](const NetworkInsight& insight) { return others.in(insight.title) || others.in(insight.detail); });
    }
    for (UsageSummary& summary : view.usageSummaries) {
        if (others.in(summary.summary))
            summary.summary.clear();
    }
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
    view.alerts = relatedAlerts(snapshot, owner, view.runs);
    view.labEvents = relatedLabEvents(snapshot, owner, view.alerts);
    view.usageSummaries = ownStudentRows(snapshot, owner);
    view.networkSummaries = scopedNetworks(snapshot, owner, username);
    view.servers = recountedServers(snapshot, view.runs);
    view.agentStatuses = snapshot.agentStatuses;
    view.labEventStores = snapshot.labEventStores;
    view.sensors = snapshot.sensors;
    view.recorderHealth = ownRecorders(snapshot, owner);
    withoutOthers(view, ForeignMentions(snapshot, owner.name, owner.pids, owner.runIDs));
    return view;
}

} // namespace kestrov
