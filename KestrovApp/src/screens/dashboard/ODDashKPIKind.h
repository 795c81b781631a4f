#pragma once

#include "design/components/ODKPITile.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kestrov {

// The dashboard's five headline figures, in the order their tiles stand.
enum class ODDashKPIKind { labHealth, activeRuns, gpusBusy, powerDraw, openAlerts };

namespace ODDashKPIKinds {

inline constexpr std::array<ODDashKPIKind, 5> all
    = {ODDashKPIKind::labHealth, ODDashKPIKind::activeRuns, ODDashKPIKind::gpusBusy, ODDashKPIKind::powerDraw,
       ODDashKPIKind::openAlerts};

QString key(ODDashKPIKind kind);
std::optional<ODDashKPIKind> fromKey(const QString& key);
// The one line under a detail sheet's title that says what the figure counts.
QString definition(ODDashKPIKind kind);

} // namespace ODDashKPIKinds

// One tile of the dashboard with the figure it stands for.
struct ODDashKPIItem {
    ODDashKPIKind kind = ODDashKPIKind::labHealth;
    ODKPITile tile;
    bool operator==(const ODDashKPIItem&) const = default;
};

} // namespace kestrov
