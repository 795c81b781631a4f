#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace kestrov {

// Where the tray's popover window goes: hanging below its anchor (the tray icon, or the mouse pointer when the
// desktop does not tell where the icon is), centred on it; above it when the room below is too small, as with a
// panel at the bottom of the screen; and always inside the screen's available area. Pure.
namespace PopoverPlacement {

// The popover's top-left corner for a popover of `size`, with the tray icon at `iconGeometry` (when the desktop
// reports one) or else the pointer at `cursor`, on a screen whose available area is `available`.
QPoint
topLeft(const QSize& size, const std::optional<QRect>& iconGeometry, const QPoint& cursor, const QRect& available);

} // namespace PopoverPlacement

} // namespace kestrov
