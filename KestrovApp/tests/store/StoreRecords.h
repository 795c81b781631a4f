#pragma once

// Small records for the store's tests, each with only the fields a test looks at set.
#include "model/AppSnapshot.h"
#include "model/StableID.h"

#include <QDateTime>
#include <QString>

namespace kestrov::test {

inline const QDateTime storeNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

inline ServerSummary serverSummary(const QString& name, ServerConnectionState state = ServerConnectionState::connected)
{
    ServerSummary server;
    server.id = StableID::uuid(name);
    server.name = name;
    server.host = name + QStringLiteral(".lab");
    server.state = state;
    server.lastSeen = storeNow;
    return server;
}

inline TrainingRun trainingRun(const QString& name, const QString& serverName)
{
    TrainingRun run;
    run.id = StableID::uuid(serverName + u'/' + name);
    run.name = name;
    run.serverName = serverName;
    run.status = RunStatus::running;
    run.health = RunHealth::healthy;
    run.startedAt = storeNow.addSecs(-3600);
    return run;
}

inline ProcessStat process(const QString& owner,
                           qint64 pid,
                           const QString& serverName = QStringLiteral("node-a"),
                           ProcessKind kind = ProcessKind::training)
{
    ProcessStat p;
    p.serverName = serverName;
    p.pid = pid;
    p.owner = owner;
    p.executable = QStringLiteral("python3");
    p.command = QStringLiteral("python3 train.py");
    p.kind = kind;
    p.capturedAt = storeNow;
    return p;
}

inline LabEvent labEvent(const QString& id,
                         const QString& title,
                         const QDateTime& at = storeNow,
                         AlertSeverity severity = AlertSeverity::info,
                         const QString& category = QStringLiteral("training_activity"))
{
    LabEvent event;
    event.id = id;
    event.timestamp = at;
    event.severity = severity;
    event.category = category;
    event.title = title;
    event.serverName = QStringLiteral("node-a");
    return event;
}

inline KestrovAlert alert(const QString& title, const QString& message = {})
{
    KestrovAlert a;
    a.id = StableID::uuid(title + message);
    a.severity = AlertSeverity::warning;
    a.title = title;
    a.message = message;
    a.timestamp = storeNow;
    return a;
}

inline AppSnapshot snapshotAt(const QDateTime& at = storeNow)
{
    AppSnapshot snapshot;
    snapshot.timestamp = at;
    return snapshot;
}

} // namespace kestrov::test
