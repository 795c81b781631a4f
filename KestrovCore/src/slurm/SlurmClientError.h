#pragma once

#include <QString>

namespace kestrov {

// A submission that sbatch accepted (exit status 0) but whose output names no job id. A submission
// that sbatch refuses fails with the runner's non-zero-exit error instead.
struct SlurmClientError {
    // sbatch's whole output, trimmed.
    QString message;

    static SlurmClientError submitFailed(QString message) { return {std::move(message)}; }

    bool operator==(const SlurmClientError&) const = default;
};

QString description(const SlurmClientError& error);

} // namespace kestrov
