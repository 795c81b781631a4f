#pragma once

#include <QEasingCurve>

namespace kestrov {

// How a change of a figure moves to its new value: over a duration along a timing curve, or at once.
struct Motion {
    int durationMs = 0;
    QEasingCurve curve;

    bool animates() const { return durationMs > 0; }

    // The change shows at once.
    static Motion none() { return {}; }
    // Slow at both ends: the cubic Bézier (0.42, 0) (0.58, 1).
    static Motion easeInOut(double seconds);
    // Fast start, gentle landing: the cubic Bézier (0, 0) (0.58, 1).
    static Motion easeOut(double seconds);

    // The curve's progress at `fraction` (0 to 1) of the duration.
    double progress(double fraction) const;
};

} // namespace kestrov
