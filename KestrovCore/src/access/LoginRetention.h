#pragma once

#include "collector/CollectionContext.h"
#include "model/RetentionStats.h"
#include "model/SSHAuthEvent.h"
#include "servers/ServerConfig.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// Appends the pass's notable login events to the server's retention folder (one JSON-lines file per
// UTC day, held under its size cap by dropping the oldest days) and reads back the folder's state.
// `serverCountry` is the country code of the server's own public address, if known. Never fails: any
// error gives absent statistics. Never blocks the caller.
//
// Not built yet: answers at once with absent statistics and touches nothing on the server.
QFuture<std::optional<RetentionStats>> persistRetention(const CollectionContext& context,
                                                        const QList<SSHAuthEvent>& events,
                                                        const std::optional<QString>& serverCountry,
                                                        const ServerConfig& server);

} // namespace kestrov
