#pragma once

#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"
#include "store/UserRunPassportRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The monitored user's run passports, merged with each new snapshot. Pure.
namespace RunPassports {

inline constexpr qsizetype limit = 240;
inline constexpr qsizetype eventIDsKept = 20;

// The passports after one snapshot (the whole snapshot, not the user's view): a passport for each of the
// user's GPU, training, scheduler and notebook processes (and any of theirs holding GPU memory) and for
// each run whose name holds the user's name, made or brought up to date; the user's running passports
// no longer seen closed as completed; newest first, at most 240. A process takes its figures from the
// first run on its server that the user owns (its name begins "<user> · "), never from another user's.
// A passport whose listed server is offline or missing in this snapshot stays as it was: a collection that
// failed for a moment does not end the user's jobs. A server no longer in `configuredServers` is not watched
// any more, so its passports close, as the detectors end its runs. None, for no change at all, when the user
// name is blank.
std::optional<QList<UserRunPassportRecord>> merge(const QList<UserRunPassportRecord>& passports,
                                                  const AppSnapshot& snapshot,
                                                  const QString& monitorUsername,
                                                  const QList<ServerConfig>& configuredServers);

} // namespace RunPassports

} // namespace kestrov
