#pragma once

#include "design/components/ODKPITile.h"
#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"
#include "store/ViewerRole.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The active session card's figures: the state of the active server's summary, the viewer and where they are.
struct ODActiveSessionFigures {
    QString stateText = QStringLiteral("unknown");
    QColor stateColor;
    bool breathing = false; // connected: the dot breathes
    QString role;
    QString user;
    QString server; // "name (host)", or "no server selected"
    std::optional<QString> origin; // the current connection's summary, when there is one
    bool operator==(const ODActiveSessionFigures&) const = default;
};

// Everything the "My Sessions" screen shows of one snapshot, worked out once when the snapshot arrives.
struct ODSessionsFigures {
    QString viewerKey;
    QList<StudentUsage> matchingStudents;
    qint64 loginCount = 0;
    std::optional<qint64> usageWindowDays;
    std::optional<ConnectionSource> currentConnection;
    QList<ConnectionSource> sources;
    QList<QString> recentCommands;
    QList<ProcessStat> ownProcesses;
    QList<SSHAuthEvent> loginEvents;
    QString subtitle;
    QList<ODKPITile> tiles;
    ODActiveSessionFigures activeSession;
    bool operator==(const ODSessionsFigures&) const = default;
};

// What the "My Sessions" screen derives from the snapshot, without widgets. Every comparison against the viewer
// lower-cases the other side and leaves its spaces: a name with a stray space belongs to somebody else.
namespace SessionsFigures {

// The monitored user's name trimmed and lower-cased.
QString viewerKey(const QString& monitorUsername);
bool isViewer(const QString& name, const QString& viewerKey);

QList<StudentUsage> matchingStudents(const AppSnapshot& snapshot, const QString& viewerKey);
qint64 totalLoginCount(const QList<StudentUsage>& rows);
// The days of the first usage summary holding a row of the viewer.
std::optional<qint64> usageWindowDays(const AppSnapshot& snapshot, const QString& viewerKey);
std::optional<ConnectionSource> currentConnection(const QList<StudentUsage>& rows);
// Every origin of the rows once by its identity, in order of first appearance.
QList<ConnectionSource> connectionSources(const QList<StudentUsage>& rows);
// Active then recent commands of each row, trimmed, blanks and exact repeats dropped.
QList<QString> recentCommands(const QList<StudentUsage>& rows);
QList<ProcessStat> ownProcesses(const AppSnapshot& snapshot, const QString& viewerKey);
// The viewer's successful sign-ins (type exactly "success"), the first of each id, newest first.
QList<SSHAuthEvent> loginEvents(const AppSnapshot& snapshot, const QString& viewerKey);
// Newest first by lastSeen, else firstSeen; undated events last; stable.
QList<SSHAuthEvent> inSignInOrder(QList<SSHAuthEvent> events);
// "ana · 12 logins in 30d · connected via Home".
QString subtitleText(const QString& monitorUsername,
                     qint64 loginCount,
                     std::optional<qint64> windowDays,
                     const std::optional<ConnectionSource>& connection);
QList<ODKPITile> tiles(const ODSessionsFigures& figures);

// The origin among `sources` whose identity is `id`.
std::optional<ConnectionSource> selectedSource(const QList<ConnectionSource>& sources,
                                               const std::optional<QString>& id);
// The sign-ins among `events` that came from the origin's address (ignoring case), newest first.
QList<SSHAuthEvent> loginEvents(const QList<SSHAuthEvent>& events, const ConnectionSource& source);
// Per history sample, oldest first, the threat score of its first successful sign-in (any account) from the
// origin's address; samples without one add nothing.
QList<double> threatTrend(const QList<AppSnapshot>& history, const ConnectionSource& source);

ODActiveSessionFigures activeSession(const std::optional<ServerConfig>& activeServer,
                                     const QList<ServerSummary>& servers,
                                     const QString& monitorUsername,
                                     ViewerRole role,
                                     const std::optional<ConnectionSource>& connection);

ODSessionsFigures make(const AppSnapshot& snapshot,
                       const std::optional<ServerConfig>& activeServer,
                       const QString& monitorUsername,
                       ViewerRole role);

} // namespace SessionsFigures

} // namespace kestrov
