#pragma once

#include "model/TrainingRun.h"

#include <QStringView>

namespace kestrov::RunOwnership {

// The account a run is named after: its name up to the first " · " (the whole name when it has none). The
// collector names a per-user run "<owner> · <run>", and an account name holds no " · ".
QStringView namedOwner(const TrainingRun& run);

// Whether the collector made the run from one account's processes: such a run carries its anchor process id.
// A light run of the history carries none.
bool isPerUser(const TrainingRun& run);

} // namespace kestrov::RunOwnership
