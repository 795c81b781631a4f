#pragma once

#include "model/TrainingRun.h"

#include <QStringView>

namespace kestrov::RunOwnership {

// Whether the collector made the run from one account's processes. Anyone can name a run or print a log line
// after another account, so that account is the run's owner the collector recorded, never what its name says.
bool isPerUser(const TrainingRun& run);

// Whether the run is made of `account`'s processes (the name trimmed, compared ignoring case).
bool isOwnedBy(const TrainingRun& run, QStringView account);

} // namespace kestrov::RunOwnership
