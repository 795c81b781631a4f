#pragma once

#include <QList>
#include <QRectF>

namespace kestrov {

// The seven columns of the job table, shared by the column header and the rows: id, user, name, state, GPUs,
// elapsed and left, and the action cell, 10 pixels apart inside 16 pixels of padding left and right. The name
// takes what the others leave, never less than 60.
namespace ODJobColumns {

inline constexpr qreal spacing = 10;
inline constexpr qreal horizontalPadding = 16;
inline constexpr qreal verticalPadding = 10;
inline constexpr int nameColumn = 2;
inline constexpr int actionColumn = 6;
inline constexpr int count = 7;
// The columns' widths; the name's entry is its minimum. The times fit a job weeks long: "29-23:59:59 / 29-23:59:59".
inline constexpr qreal widths[count] = {72, 100, 60, 100, 56, 166, 110};

// The cells of a row or of the header whose whole rectangle is `row`.
QList<QRectF> cells(const QRectF& row);
// The narrowest row the columns fit in.
qreal minimumWidth();

} // namespace ODJobColumns

} // namespace kestrov
