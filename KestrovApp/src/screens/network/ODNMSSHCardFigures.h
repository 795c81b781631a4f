#pragma once

#include "screens/network/ODNMSSHHistogram.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

namespace kestrov {

// What the SSH sign-in card draws: the totals of its legend, the stacked segments of its bars and its axis.
namespace ODNMSSHCardFigures {

inline constexpr qreal barGap = 3;
inline constexpr qreal segmentGap = 1;
inline constexpr qreal perAttempt = 4;
inline constexpr qreal segmentCap = 56;

struct Totals {
    qint64 failed = 0;
    qint64 invalid = 0;
    qint64 success = 0;
    bool isEmpty() const { return failed == 0 && invalid == 0 && success == 0; }
    bool operator==(const Totals&) const = default;
};
Totals totals(const QList<ODNMSSHBin>& bins);

struct LegendItem {
    QString text; // "■ failed 12"
    QColor color;
    bool operator==(const LegendItem&) const = default;
};
// Failed in amber, invalid in red, accepted in green, also at 0.
QList<LegendItem> legend(const Totals& totals);

// The heights of one bar's segments, from the bottom: failed, invalid, success; 0 for a kind without attempts.
struct BarHeights {
    qreal failed = 0;
    qreal invalid = 0;
    qreal success = 0;
    bool operator==(const BarHeights&) const = default;
};
// Each kind 4 per attempt, at most 56 and at most the plot's height, on its own.
BarHeights barHeights(const ODNMSSHBin& bin, qreal plotHeight);
QList<BarHeights> barHeights(const QList<ODNMSSHBin>& bins, qreal plotHeight);
// The same bars part of the way from one set of heights to another (a bar missing on one side counts as empty).
QList<BarHeights> between(const QList<BarHeights>& from, const QList<BarHeights>& to, qreal progress);

struct Segment {
    int bar = 0;
    QRectF rect; // in the plot slot's coordinates; above its top when the stack rises past it
    QColor color;
    qreal opacity = 1;
    bool operator==(const Segment&) const = default;
};
// The bars side by side, 3 apart and equally wide, standing on the bottom of a plot of `size`; the segments of
// the kinds present stacked failed, invalid, success from the bottom, 1 apart.
QList<Segment> segments(const QList<BarHeights>& bars, QSizeF size);

// The per-minute sums whose change glides the bars.
QList<qint64> minuteTotals(const QList<ODNMSSHBin>& bins);

} // namespace ODNMSSHCardFigures

} // namespace kestrov
