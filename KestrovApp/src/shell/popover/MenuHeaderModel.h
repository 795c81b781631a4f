#pragma once

#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"

#include <QColor>
#include <QLocale>
#include <QString>

#include <optional>

namespace kestrov {

// The popover header's texts and colour. The tile and the line describe the snapshot's first server, while
// the pill acts on the active record: the two need not name the same server. Pure.
namespace MenuHeaderModel {

// Orange without a server; else green for a first server that is connected or demo, orange otherwise.
QColor statusColor(const AppSnapshot& snapshot);

// "No server connected", or the first server's name, its state word and the snapshot's own time (not the
// current time), in the short time form of `locale`, joined by " - ".
QString serverLine(const AppSnapshot& snapshot, const QLocale& locale = QLocale());

// The mode pill's help text: "No SSH server configured", or "Open ssh <address> in Terminal".
QString pillHelp(const std::optional<ServerConfig>& server);

} // namespace MenuHeaderModel

} // namespace kestrov
