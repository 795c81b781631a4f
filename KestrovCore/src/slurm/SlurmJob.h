#pragma once

#include "slurm/SlurmJobState.h"

#include <QString>

namespace kestrov {

// One row of the SLURM queue; texts stay as squeue printed them.
struct SlurmJob {
    QString id;
    QString user;
    QString name;
    SlurmJobState state = SlurmJobState::other;
    qint64 gpus = 0;
    QString node; // blank while the job waits
    QString elapsed;
    QString timeLeft;
    QString partition;

    bool operator==(const SlurmJob&) const = default;
};

size_t qHash(const SlurmJob& job, size_t seed = 0);

} // namespace kestrov
