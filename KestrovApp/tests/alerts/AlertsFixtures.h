#pragma once

#include "model/AppSnapshot.h"

#include <QUuid>

namespace kestrov::alerts_test {

inline const QDateTime noon = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

inline QDateTime minutesAgo(int minutes)
{
    return noon.addSecs(-60 * minutes);
}

inline KestrovAlert alertOf(const QString& key,
                            AlertSeverity severity,
                            const QString& title,
                            const QString& message,
                            std::optional<QString> server = std::nullopt,
                            std::optional<QString> run = std::nullopt,
                            const QDateTime& timestamp = noon)
{
    return {QUuid::createUuidV5(QUuid(), key), severity, title, message, std::move(server), std::move(run), timestamp};
}

inline LabEvent eventOf(const QString& id,
                        const QString& server,
                        const QDateTime& timestamp,
                        AlertSeverity severity = AlertSeverity::info,
                        const QString& category = QStringLiteral("ssh"))
{
    LabEvent event;
    event.id = id;
    event.timestamp = timestamp;
    event.severity = severity;
    event.category = category;
    event.title = QStringLiteral("Event ") + id;
    event.message = QStringLiteral("What happened in ") + id;
    event.serverName = server;
    return event;
}

inline AppSnapshot snapshotOf(QList<KestrovAlert> alerts, QList<LabEvent> events = {})
{
    AppSnapshot snapshot;
    snapshot.timestamp = noon;
    snapshot.alerts = std::move(alerts);
    snapshot.labEvents = std::move(events);
    return snapshot;
}

} // namespace kestrov::alerts_test
