#pragma once

#include <QList>
#include <QRectF>

namespace kestrov {

// The nine columns of the process table, shared by the column header and the rows: pid, owner, executable,
// command, CPU, memory, GPU memory, elapsed and the kill control, 10 pixels apart. The command takes what the
// others leave, never less than 40.
namespace ODProcessColumns {

inline constexpr qreal spacing = 10;
inline constexpr qreal killWidth = 60;
inline constexpr qreal commandMinimum = 40;
inline constexpr int commandColumn = 3;
// The data columns' widths; the command's entry is its minimum.
inline constexpr qreal dataWidths[] = {64, 84, 100, commandMinimum, 130, 110, 90, 80};
inline constexpr int dataCount = 8;

// The data columns laid side by side from the left of `box`.
QList<QRectF> dataCells(const QRectF& box);
// The width the data columns need at the least.
qreal dataMinimumWidth();

} // namespace ODProcessColumns

} // namespace kestrov
