#pragma once

#include "slurm/SlurmClient.h"
#include "slurm/SlurmJob.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QStringList>

namespace kestrov::jobs_test {

inline SlurmJob job(const QString& id,
                    const QString& user,
                    SlurmJobState state = SlurmJobState::running,
                    qint64 gpus = 1,
                    const QString& name = QStringLiteral("train"))
{
    return {id,
            user,
            name,
            state,
            gpus,
            QStringLiteral("kestrov-node"),
            QStringLiteral("1:02:03"),
            QStringLiteral("2:57:57"),
            QStringLiteral("gpu")};
}

// What squeue prints for `jobs` when the queue command reads `input`, whose row token starts every row.
inline QString queueOutput(const std::optional<QString>& input, const QList<SlurmJob>& jobs)
{
    const QString rowToken = input.value_or(QString()).trimmed();
    QString out;
    for (const SlurmJob& j : jobs) {
        const QString state = j.state == SlurmJobState::running ? QStringLiteral("RUNNING")
            : j.state == SlurmJobState::pending                 ? QStringLiteral("PENDING")
            : j.state == SlurmJobState::completing              ? QStringLiteral("COMPLETING")
                                                                : QStringLiteral("SUSPENDED");
        out += rowToken
            + QStringList{j.id,       j.user,      state, QStringLiteral("gres/gpu:%1").arg(j.gpus), j.node, j.elapsed,
                          j.timeLeft, j.partition, j.name}
                  .join(u'|')
            + u'\n';
    }
    return out;
}

inline bool isQueue(const QString& command)
{
    return command == SlurmClient::queueCommand();
}

inline bool isPartitionSize(const QString& command)
{
    return command == SlurmClient::partitionGPUsCommand();
}

inline bool isCancel(const QString& command)
{
    return command.startsWith(QStringLiteral("scancel "));
}

} // namespace kestrov::jobs_test
