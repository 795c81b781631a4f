#pragma once

#include "model/AppSnapshot.h"

#include <QUuid>

namespace kestrov::runs_test {

inline const QDateTime noon = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

inline QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute), Qt::UTC);
}

// A plain GPU workload: no loss, no metrics, no hyperparameters.
inline TrainingRun workload(const QString& name,
                            const QString& server = QStringLiteral("gpu-lab-a"),
                            RunStatus status = RunStatus::running,
                            const QDateTime& startedAt = at(10))
{
    TrainingRun run;
    run.id = QUuid::createUuidV5(QUuid(), server + u'/' + name);
    run.name = name;
    run.serverName = server;
    run.framework = QStringLiteral("PyTorch");
    run.status = status;
    run.startedAt = startedAt;
    run.gpuUtilization = 50;
    run.vramUsedGB = 12;
    run.vramTotalGB = 80;
    run.powerDrawW = 250;
    return run;
}

// A run with training signal and the given losses as its metrics, 100 steps apart.
inline TrainingRun
training(const QString& name, const QList<double>& losses = {}, const QString& server = QStringLiteral("gpu-lab-a"))
{
    TrainingRun run = workload(name, server);
    run.currentLoss = losses.isEmpty() ? 0.5 : losses.last();
    for (qsizetype i = 0; i < losses.size(); ++i)
        run.metrics.append({100 * (i + 1), at(10).addSecs(60 * i), losses[i]});
    run.throughput = 412.6;
    run.etaSeconds = 2 * 3600 + 5 * 60;
    return run;
}

inline AppSnapshot snapshotOf(QList<TrainingRun> runs)
{
    AppSnapshot snapshot;
    snapshot.timestamp = noon;
    snapshot.runs = std::move(runs);
    return snapshot;
}

} // namespace kestrov::runs_test
