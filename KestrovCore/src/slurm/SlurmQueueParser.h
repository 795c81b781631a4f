#pragma once

#include "slurm/SlurmJob.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace kestrov {

// Reads the output of SlurmClient::queueCommand(): one job per line, eight fields separated by "|"
// (id, user, state, generic resources, node list, time used, time left, name). Never fails: a line
// that is no job is skipped.
namespace SlurmQueueParser {

// The jobs in the order of their lines.
QList<SlurmJob> parse(QStringView output);

// One line. The name is the only field a user chooses, so it comes last and may hold "|": it is all
// that follows the seventh "|". A line whose first field is no job id in SLURM's form is no job: a
// name's line break may start a line of its author's choosing.
std::optional<SlurmJob> parseLine(QStringView line);

// The GPUs of a generic-resources field: the count of its last "gpu:" entry, plain (gpu:2,
// gres/gpu:2, gres:gpu:2) or typed (gpu:a100:2), with or without an "(IDX:...)" suffix; 0 without one.
qint64 gpuCount(QStringView field);

} // namespace SlurmQueueParser

} // namespace kestrov
