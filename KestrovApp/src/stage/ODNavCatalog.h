#pragma once

#include "design/components/ODNavBadge.h"
#include "model/AppSnapshot.h"
#include "stage/AppSection.h"
#include "stage/ODStageContext.h"

#include <QColor>

#include <optional>

namespace kestrov {

// The colour that marks each section wherever it is named, and the live counts two of them carry beside their
// name. Pure: everything is read from the arguments, on every call.
namespace ODNavCatalog {

// Every section has one; runs and jobs share cyan, settings takes a text colour rather than an accent.
QColor dotColor(AppSection section);

// The count shown beside the section, or none: the alerts (every entry, in red) and the network map's
// threatening sockets (in amber), each only from 1 on. Every other section has none, whatever the snapshot holds.
std::optional<ODNavBadgeValue> badge(AppSection section, const ODStageContext& context);

// The sockets of all servers that score as a threat (0.3 or more), counted one by one, each scored against the
// SSH sign-in evidence pooled over all servers: failed sign-ins one server saw weigh on the same remote host's
// sockets everywhere.
qsizetype threateningSocketCount(const AppSnapshot& snapshot);

} // namespace ODNavCatalog

} // namespace kestrov
