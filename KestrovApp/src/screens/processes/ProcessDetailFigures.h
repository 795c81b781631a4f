#pragma once

#include "model/ProcessStat.h"
#include "termination/RemoteProcessTerminationEligibility.h"
#include "termination/RemoteProcessTerminationResult.h"

#include <QColor>
#include <QDateTime>

#include <optional>

namespace kestrov {

// The workload class the sheet reads from a process's figures.
struct ODProcessClassification {
    QString label;
    QString detail;
    QColor tint;
    bool operator==(const ODProcessClassification&) const = default;
};

struct ODProcessFact {
    QString key;
    QString value;
    bool operator==(const ODProcessFact&) const = default;
};

// One usage row: its value, the bar's share (none: no bar) and tint.
struct ODProcessResource {
    QString label;
    QString value;
    std::optional<double> fraction;
    QColor tint;
    bool operator==(const ODProcessResource&) const = default;
};

// The state word of the eligibility card and its colour.
struct ODProcessEligibilityStatus {
    QString text;
    QColor tint;
    bool operator==(const ODProcessEligibilityStatus&) const = default;
};

// What the eligibility card says under its eyebrow: the sentence, then the reason and the pressure when known.
struct ODProcessEligibilityText {
    QString message;
    std::optional<QString> reason;
    std::optional<QString> pressure;
    bool operator==(const ODProcessEligibilityText&) const = default;
};

// The texts and colours of the process detail sheet as pure functions of the process and its request state.
namespace ProcessDetailFigures {

// "pid 31337 · node7".
QString subtitle(const ProcessStat& process);
// GPU workload, then CPU-bound, memory-heavy, idle, else light: the first that holds.
ODProcessClassification classification(const ProcessStat& process);
// Owner, executable, pid, parent pid, server, state, elapsed, kind and age (as of `now`), in this order.
QList<ODProcessFact> facts(const ProcessStat& process, const QDateTime& now);
// CPU and memory, and GPU memory when the process reports it (even 0).
QList<ODProcessResource> resources(const ProcessStat& process);
// A request in flight first, then its outcome, then the eligibility; "unavailable" without any.
ODProcessEligibilityStatus status(const std::optional<RemoteProcessTerminationEligibility>& eligibility,
                                  bool isTerminating,
                                  const std::optional<RemoteProcessTerminationResult>& lastResult);
// The eligibility's message, "reason: notProcessOwner" and its pressure, or the sentence for a process on no
// configured server.
ODProcessEligibilityText eligibilityText(const ProcessStat& process,
                                         const std::optional<RemoteProcessTerminationEligibility>& eligibility);

} // namespace ProcessDetailFigures

} // namespace kestrov
