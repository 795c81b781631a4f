#pragma once

#include "slurm/SlurmJob.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace kestrov {

// Reads the output of SlurmClient::queueCommand(): one job per line, eight fields separated by "|"
// (id, user, name, state, generic resources, node list, time used, time left). Never fails: a line
// that is no job is skipped.
namespace SlurmQueueParser {

// The jobs in the order of their lines.
QList<SlurmJob> parse(QStringView output);

// One line. The name is the only field a user chooses, so it may hold "|": the id and user are the
// first two fields, the other five the last five, and the name all that lies between.
std::optional<SlurmJob> parseLine(QStringView line);

// The GPUs of a generic-resources field: the count of its last "gpu:" entry, plain (gpu:2,
// gres/gpu:2, gres:gpu:2) or typed (gpu:a100:2), with or without an "(IDX:...)" suffix; 0 without one.
qint64 gpuCount(QStringView field);

} // namespace SlurmQueueParser

} // namespace kestrov
