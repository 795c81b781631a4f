#pragma once

#include "detectors/LabEventSink.h"
#include "model/AppSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QUuid>

namespace kestrov::test {

// The lab events a detector published, in order.
struct PublishedEvents {
    QList<LabDanthEvent> events;

    LabEventSink sink()
    {
        return [this](const LabDanthEvent& event) { events.append(event); };
    }

    QStringList titles() const
    {
        QStringList out;
        for (const LabDanthEvent& event : events)
            out << event.title;
        return out;
    }

    // The titles published since the last call.
    QStringList take()
    {
        const QStringList out = titles();
        events.clear();
        return out;
    }
};

inline const QDateTime detectorEpoch = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// A running run on gpu-a that no rule notices: 50 % busy, 10 of 80 GB, throughput 100, no loss.
inline TrainingRun quietRun(const QString& name = QStringLiteral("u01 \u00B7 resnet-50"))
{
    TrainingRun run;
    run.id = QUuid::createUuid();
    run.name = name;
    run.serverName = QStringLiteral("gpu-a");
    run.framework = QStringLiteral("pytorch");
    run.status = RunStatus::running;
    run.startedAt = detectorEpoch;
    run.throughput = 100;
    run.gpuUtilization = 50;
    run.vramUsedGB = 10;
    run.vramTotalGB = 80;
    run.powerDrawW = 250;
    return run;
}

// A snapshot `seconds` after the epoch holding `runs`, with gpu-a connected.
inline AppSnapshot snapshotAt(double seconds, const QList<TrainingRun>& runs)
{
    AppSnapshot snapshot;
    snapshot.timestamp = detectorEpoch.addMSecs(static_cast<qint64>(seconds * 1000));
    ServerSummary server;
    server.name = QStringLiteral("gpu-a");
    server.state = ServerConnectionState::connected;
    snapshot.servers = {server};
    snapshot.runs = runs;
    return snapshot;
}

} // namespace kestrov::test
