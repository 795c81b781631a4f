#include "design/motion/Motion.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

QEasingCurve cubicBezier(QPointF control1, QPointF control2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(control1, control2, QPointF(1, 1));
    return curve;
}

int milliseconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? int(std::lround(std::min(seconds, 3600.0) * 1000)) : 0;
}

} // namespace

Motion Motion::easeInOut(double seconds)
{
    return {milliseconds(seconds), cubicBezier(QPointF(0.42, 0), QPointF(0.58, 1))};
}

Motion Motion::easeOut(double seconds)
{
    return {milliseconds(seconds), cubicBezier(QPointF(0, 0), QPointF(0.58, 1))};
}

double Motion::progress(double fraction) const
{
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return 1;
    return curve.valueForProgress(fraction);
}

} // namespace kestrov
