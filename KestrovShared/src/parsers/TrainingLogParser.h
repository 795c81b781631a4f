#pragma once

#include "parsers/ParsedLogSignals.h"
#include "time/Clock.h"

#include <QString>

namespace kestrov {

// Reads the tail of a training run's log: failure patterns, the latest loss and throughput, named
// hyperparameters, dataset, model, checkpoint path and validation-loss points. Safe to call from
// several threads at once; its expressions are compiled once per process.
namespace TrainingLogParser {

// `clock` stamps the validation points; it is read once per call.
ParsedLogSignals parse(const QString& text, const Clock& clock = systemClock());

} // namespace TrainingLogParser

} // namespace kestrov
