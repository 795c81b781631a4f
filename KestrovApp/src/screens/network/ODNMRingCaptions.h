#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace kestrov {

// The map's ellipse scaled for a host of this score: 1 at 0 or below, down to 0.48 from 1 on.
double odnmRadiusFactor(double score);

// One score ring's caption: its text, the left end of its text line and the box it covers.
struct ODNMRingCaption {
    QString text;
    QPointF at;
    QRectF rect;
    bool operator==(const ODNMRingCaption&) const = default;
};

// "threat ≥ 0.6", "threat ≥ 0.3" and "baseline", each just right of the vertical axis and above the top of its
// ring. The horizontal radius plays no part.
QList<ODNMRingCaption> odnmRingCaptions(QPointF center, qreal radiusX, qreal radiusY);

} // namespace kestrov
