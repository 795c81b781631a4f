#pragma once

#include <QString>

namespace kestrov {

// A job id that is not in SLURM's own form (a row forged by another account's job name, say): the
// client runs nothing with it.
struct SlurmJobIDError {
    QString jobID;

    bool operator==(const SlurmJobIDError&) const = default;
};

QString description(const SlurmJobIDError& error);

} // namespace kestrov
