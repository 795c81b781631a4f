#include "collector/ServerCollectionResult.h"

#include "json/UUIDText.h"
#include "model/StableID.h"

namespace kestrov {

ServerCollectionResult
ServerCollectionResult::failure(const ServerConfig& server, const QString& message, const QDateTime& now)
{
    const QString title = QString::fromLatin1(failureTitle);

    KestrovAlert alert;
    alert.id = StableID::uuid(QStringLiteral("alert:") + uuidText(server.id) + u':' + title + u':' + message + u':');
    alert.severity = AlertSeverity::critical;
    alert.title = title;
    alert.message = message;
    alert.serverName = server.name;
    alert.timestamp = now;

    LabEvent event;
    event.id = QStringLiteral("lab-event:") + uuidText(alert.id).toLower();
    event.timestamp = now;
    event.severity = AlertSeverity::critical;
    event.category = QStringLiteral("collection");
    event.title = title;
    event.message = message;
    event.serverName = server.name;

    ServerCollectionResult result;
    result.summary.id = server.id;
    result.summary.name = server.name;
    result.summary.host = server.host;
    result.summary.state = ServerConnectionState::offline;
    result.summary.activeRuns = 0;
    result.summary.lastSeen = now;
    result.alerts = {alert};
    result.labEvents = {event};
    return result;
}

} // namespace kestrov
