#pragma once

#include "model/AppSnapshot.h"
#include "model/KestrovAlert.h"
#include "servers/ServerConfig.h"
#include "store/TelemetryMode.h"
#include "store/ViewerRole.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The choices the menu-bar popover makes from the store before it draws anything. Pure.
namespace MenuBarStatusModel {

// "User" for a user; for an admin "SSH" in the ssh mode, else "Demo".
QString modeText(ViewerRole role, TelemetryMode mode);

// The first warning or critical alert after the process-cap notices are left out, in the snapshot's order
// (newest first), not the most severe one; an info alert never makes a banner.
std::optional<KestrovAlert> bannerAlert(const AppSnapshot& snapshot);

// The first enabled server record, else the first record, else none.
std::optional<ServerConfig> activeServerConfig(const QList<ServerConfig>& servers);

// The "Controls" and "AI Danth" buttons: only for an admin, and only when some record can control inference.
bool sectionButtonsOffered(ViewerRole role, const QList<ServerConfig>& servers);

} // namespace MenuBarStatusModel

} // namespace kestrov
