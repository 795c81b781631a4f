#include "screens/sessions/figures/SessionsFigures.h"

#include "design/tokens/ODColor.h"
#include "screens/sessions/figures/SessionCardFigures.h"
#include "text/TextRules.h"

#include <QSet>

#include <algorithm>

namespace kestrov::SessionsFigures {

using namespace Qt::StringLiterals;

QString viewerKey(const QString& monitorUsername)
{
    return TextRules::trimmed(monitorUsername).toString().toLower();
}

bool isViewer(const QString& name, const QString& viewerKey)
{
    return name.toLower() == viewerKey;
}

QList<StudentUsage> matchingStudents(const AppSnapshot& snapshot, const QString& viewerKey)
{
    QList<StudentUsage> rows;
    for (const UsageSummary& summary : snapshot.usageSummaries) {
        std::ranges::copy_if(summary.students, std::back_inserter(rows),
                             [&](const StudentUsage& row) { return isViewer(row.username, viewerKey); });
    }
    return rows;
}

qint64 totalLoginCount(const QList<StudentUsage>& rows)
{
    qint64 total = 0;
    for (const StudentUsage& row : rows)
        total += row.loginCount;
    return total;
}

std::optional<qint64> usageWindowDays(const AppSnapshot& snapshot, const QString& viewerKey)
{
    for (const UsageSummary& summary : snapshot.usageSummaries) {
        if (std::ranges::any_of(summary.students,
                                [&](const StudentUsage& row) { return isViewer(row.username, viewerKey); }))
            return summary.days;
    }
    return std::nullopt;
}

std::optional<ConnectionSource> currentConnection(const QList<StudentUsage>& rows)
{
    for (const StudentUsage& row : rows) {
        const auto current = std::ranges::find_if(row.connectionSources, &ConnectionSource::isCurrent);
        if (current != row.connectionSources.end())
            return *current;
    }
    return std::nullopt;
}

QList<ConnectionSource> connectionSources(const QList<StudentUsage>& rows)
{
    QList<ConnectionSource> sources;
    QSet<QString> seen;
    for (const StudentUsage& row : rows) {
        for (const ConnectionSource& source : row.connectionSources) {
            const QString id = source.id();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            sources.append(source);
        }
    }
    return sources;
}

QList<QString> recentCommands(const QList<StudentUsage>& rows)
{
    QList<QString> commands;
    QSet<QString> seen;
    const auto take = [&](const QList<QString>& list) {
        for (const QString& command : list) {
            const QString trimmed = TextRules::trimmed(command).toString();
            if (trimmed.isEmpty() || seen.contains(trimmed))
                continue;
            seen.insert(trimmed);
            commands.append(trimmed);
        }
    };
    for (const StudentUsage& row : rows) {
        take(row.activeCommands);
        take(row.recentCommands);
    }
    return commands;
}

QList<ProcessStat> ownProcesses(const AppSnapshot& snapshot, const QString& viewerKey)
{
    QList<ProcessStat> own;
    std::ranges::copy_if(snapshot.processes, std::back_inserter(own),
                         [&](const ProcessStat& process) { return isViewer(process.owner, viewerKey); });
    return own;
}

namespace {

// An undated sign-in sorts as the earliest possible one.
QDateTime signInTime(const SSHAuthEvent& event)
{
    if (event.lastSeen)
        return *event.lastSeen;
    if (event.firstSeen)
        return *event.firstSeen;
    return {};
}

bool isVerified(const SSHAuthEvent& event)
{
    return event.type == u"success";
}

} // namespace

QList<SSHAuthEvent> inSignInOrder(QList<SSHAuthEvent> events)
{
    std::ranges::stable_sort(events, [](const SSHAuthEvent& a, const SSHAuthEvent& b) {
        const QDateTime left = signInTime(a);
        const QDateTime right = signInTime(b);
        if (!right.isValid())
            return left.isValid();
        return left.isValid() && left > right;
    });
    return events;
}

QList<SSHAuthEvent> loginEvents(const AppSnapshot& snapshot, const QString& viewerKey)
{
    QList<SSHAuthEvent> events;
    QSet<QString> seen;
    for (const NetworkSummary& summary : snapshot.networkSummaries) {
        for (const SSHAuthEvent& event : summary.sshEvents) {
            if (!isVerified(event) || !isViewer(event.user, viewerKey) || seen.contains(event.id))
                continue;
            seen.insert(event.id);
            events.append(event);
        }
    }
    return inSignInOrder(std::move(events));
}

QString subtitleText(const QString& monitorUsername,
                     qint64 loginCount,
                     std::optional<qint64> windowDays,
                     const std::optional<ConnectionSource>& connection)
{
    QStringList parts{monitorUsername};
    if (loginCount > 0) {
        parts << QString::number(loginCount) + (loginCount == 1 ? u" login"_s : u" logins"_s) + u" in "_s
                + QString::number(windowDays.value_or(0)) + u'd';
    }
    if (connection)
        parts << u"connected via "_s + connection->displayName;
    return parts.join(u" · "_s);
}

QList<ODKPITile> tiles(const ODSessionsFigures& figures)
{
    return {
        // The count is the usage report's over its window, as the subtitle says: the tile names the window too.
        {QStringLiteral("Logins"), QString::number(figures.loginCount),
         figures.usageWindowDays ? std::optional(u"in "_s + QString::number(*figures.usageWindowDays) + u'd')
                                 : std::nullopt,
         ODColor::green, 0},
        {QStringLiteral("Sources"), QString::number(figures.sources.size()), std::nullopt, ODColor::cyan, 0},
        {QStringLiteral("Processes"), QString::number(figures.ownProcesses.size()), std::nullopt, ODColor::amber, 0},
        {QStringLiteral("Commands"), QString::number(figures.recentCommands.size()), std::nullopt, ODColor::purple, 0},
    };
}

std::optional<ConnectionSource> selectedSource(const QList<ConnectionSource>& sources, const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    const auto found = std::ranges::find_if(sources, [&](const ConnectionSource& s) { return s.id() == *id; });
    return found == sources.end() ? std::nullopt : std::optional(*found);
}

QList<SSHAuthEvent> loginEvents(const QList<SSHAuthEvent>& events, const ConnectionSource& source)
{
    const QString address = source.source.toLower();
    QList<SSHAuthEvent> fromSource;
    std::ranges::copy_if(events, std::back_inserter(fromSource),
                         [&](const SSHAuthEvent& event) { return event.remoteIP.toLower() == address; });
    return inSignInOrder(std::move(fromSource));
}

QList<double> threatTrend(const QList<AppSnapshot>& history, const ConnectionSource& source)
{
    const QString address = source.source.toLower();
    QList<double> trend;
    for (const AppSnapshot& sample : history) {
        for (const NetworkSummary& summary : sample.networkSummaries) {
            const auto found = std::ranges::find_if(summary.sshEvents, [&](const SSHAuthEvent& event) {
                return isVerified(event) && event.remoteIP.toLower() == address;
            });
            if (found != summary.sshEvents.end()) {
                trend.append(found->threatScore);
                break;
            }
        }
    }
    return trend;
}

ODActiveSessionFigures activeSession(const std::optional<ServerConfig>& activeServer,
                                     const QList<ServerSummary>& servers,
                                     const QString& monitorUsername,
                                     ViewerRole role,
                                     const std::optional<ConnectionSource>& connection)
{
    ODActiveSessionFigures figures;
    std::optional<ServerSummary> summary;
    if (activeServer) {
        const auto found = std::ranges::find(servers, activeServer->name, &ServerSummary::name);
        if (found != servers.end())
            summary = *found;
    }
    const SessionCardFigures::ServerState state
        = SessionCardFigures::serverState(summary ? std::optional(summary->state) : std::nullopt);
    figures.stateText = state.text;
    figures.stateColor = state.color;
    figures.breathing = state.breathing;
    figures.role = role == ViewerRole::admin ? QStringLiteral("admin") : QStringLiteral("user");
    figures.user = monitorUsername;
    figures.server = activeServer ? activeServer->name + u" ("_s + activeServer->host + u')'
                                  : QStringLiteral("no server selected");
    if (connection)
        figures.origin = SessionCardFigures::connectionSummary(*connection);
    return figures;
}

ODSessionsFigures make(const AppSnapshot& snapshot,
                       const std::optional<ServerConfig>& activeServer,
                       const QString& monitorUsername,
                       ViewerRole role)
{
    ODSessionsFigures figures;
    figures.viewerKey = viewerKey(monitorUsername);
    figures.matchingStudents = matchingStudents(snapshot, figures.viewerKey);
    figures.loginCount = totalLoginCount(figures.matchingStudents);
    figures.usageWindowDays = usageWindowDays(snapshot, figures.viewerKey);
    figures.currentConnection = currentConnection(figures.matchingStudents);
    figures.sources = connectionSources(figures.matchingStudents);
    figures.recentCommands = recentCommands(figures.matchingStudents);
    figures.ownProcesses = ownProcesses(snapshot, figures.viewerKey);
    figures.loginEvents = loginEvents(snapshot, figures.viewerKey);
    figures.subtitle
        = subtitleText(monitorUsername, figures.loginCount, figures.usageWindowDays, figures.currentConnection);
    figures.tiles = tiles(figures);
    figures.activeSession
        = activeSession(activeServer, snapshot.servers, monitorUsername, role, figures.currentConnection);
    return figures;
}

} // namespace kestrov::SessionsFigures
