#pragma once

#include "slurm/SlurmJob.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace kestrov {

// Reads the output of SlurmClient::queueCommand(rowToken): one job per row, each row a line that
// starts with the row token, then nine fields separated by "|" (id, user, state, generic resources,
// node list, time used, time left, partition, name). Never fails: a row that is no job is skipped.
namespace SlurmQueueParser {

// The jobs in the order of their rows. A row runs from a line that starts with `rowToken` to the next
// such line: a job name may hold line breaks, and whatever its author put after one is still that
// name, never a row, since no one but the asker knows the token. Text before the first row is dropped.
QList<SlurmJob> parse(QStringView output, QStringView rowToken);

// One row without its token. The name is the only field a user chooses, so it comes last and may hold
// "|" and line breaks: it is all that follows the eighth "|". A row whose first field is no job id in
// SLURM's form is no job.
std::optional<SlurmJob> parseRow(QStringView row);

// The GPUs of a generic-resources field: the count of its last "gpu:" entry, plain (gpu:2,
// gres/gpu:2, gres:gpu:2) or typed (gpu:a100:2), with or without an "(IDX:...)" suffix; 0 without one.
qint64 gpuCount(QStringView field);

// The GPUs of a generic-resources field that may list several entries ("gpu:a100:2,gpu:v100:2(S:0,1)"): the sum
// of every entry's count; 0 without one.
qint64 gpuTotal(QStringView field);

} // namespace SlurmQueueParser

} // namespace kestrov
