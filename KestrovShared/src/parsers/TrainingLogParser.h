#pragma once

#include "parsers/ParsedLogSignals.h"
#include "time/Clock.h"

#include <QString>

namespace kestrov {

// Reads the tail of a training run's log: failure patterns, the latest loss and throughput, named
// hyperparameters, dataset, model, checkpoint path, validation-loss points and the training loss of each line. Safe to
// call from several threads at once; its expressions are compiled once per process.
namespace TrainingLogParser {

// The most training-loss points one read keeps: a 200-line tail printing one loss a line.
inline constexpr qsizetype maxLossPoints = 200;

// `clock` stamps the validation and loss points; it is read once per call.
ParsedLogSignals parse(const QString& text, const Clock& clock = systemClock());

} // namespace TrainingLogParser

} // namespace kestrov
