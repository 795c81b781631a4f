#pragma once

#include "slurm/SlurmJobIDError.h"
#include "ssh/RunnerError.h"

#include <variant>

namespace kestrov {

// Why an operation on one job failed: the runner's error, unchanged, or a job id the client refused
// to run anything with.
using SlurmJobError = std::variant<RunnerError, SlurmJobIDError>;

QString description(const SlurmJobError& error);

} // namespace kestrov
