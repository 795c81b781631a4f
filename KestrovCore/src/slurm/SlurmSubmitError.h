#pragma once

#include "slurm/SlurmClientError.h"
#include "ssh/RunnerError.h"

#include <variant>

namespace kestrov {

// Why a submission gave no job id: the runner's error, unchanged (sbatch's refusal among them, as a
// non-zero exit carrying sbatch's error text), or sbatch's output that named no job.
using SlurmSubmitError = std::variant<RunnerError, SlurmClientError>;

QString description(const SlurmSubmitError& error);

} // namespace kestrov
