#pragma once

#include "model/AppSnapshot.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kestrov {

// The tabs of the popover's live panel, in tab order; the raw value is the case's name.
enum class MenuLivePanelMode { telemetry, users, capacity };

namespace MenuLivePanelModes {

const QList<MenuLivePanelMode>& all();
QString rawValue(MenuLivePanelMode mode);
QString tabLabel(MenuLivePanelMode mode); // "Brief", "Users", "Capacity"
QString tabSymbol(MenuLivePanelMode mode);
QString headerTitle(MenuLivePanelMode mode);
QString headerSubtitle(MenuLivePanelMode mode);
QColor tint(MenuLivePanelMode mode);

// How many of the day's lab events the brief asks for: the first lab-event store's export limit, or 5 without
// a store. A negative limit is no limit to ask with and also falls back to 5.
qsizetype newsEventLimit(const AppSnapshot& snapshot);

} // namespace MenuLivePanelModes

} // namespace kestrov
