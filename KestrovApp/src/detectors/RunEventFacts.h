#pragma once

#include "events/LabDanthEvent.h"
#include "model/TrainingRun.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace kestrov {

// What the run detectors share: who owns a run, which runs count as active, and the parts of an
// event that every run event fills the same way.
namespace RunEventFacts {

// The first " · "-separated part of a run's name, trimmed; none when the name has no such part.
std::optional<QString> owner(const QString& runName);

// Warming up or running: the runs whose start is news and whose figures are watched.
bool isActive(RunStatus status);

// The last `count` characters of a log tail (all of it when shorter), never splitting a character.
QString lastCharacters(const QString& text, qsizetype count);

// A figure the run may lack: the number, or null.
LabDanthEventValue optionalDouble(const std::optional<double>& value);

// The seven context entries of every run event: utilisation, memory used and total, power,
// throughput, framework, and the hyperparameters as texts.
QMap<QString, LabDanthEventValue> runContext(const TrainingRun& run);

// An event about `run` with a new id, stamped `now`; its context is left to the caller.
LabDanthEvent runEvent(LabDanthEventKind kind,
                       LabDanthSeverity severity,
                       const TrainingRun& run,
                       const QDateTime& now,
                       QString title,
                       QString summary);

// The run's name after a label, as event titles join them: "<label> · <name>".
QString titled(const QString& label, const QString& runName);

} // namespace RunEventFacts

} // namespace kestrov
