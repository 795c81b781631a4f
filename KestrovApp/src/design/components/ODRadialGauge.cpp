#include "design/components/ODRadialGauge.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

qreal finiteLength(qreal length)
{
    return std::isfinite(length) && length > 0 ? std::min<qreal>(length, 4000) : 0;
}

} // namespace

ODRadialGauge::ODRadialGauge(QWidget* parent)
    : ODRadialGauge(Value(), parent)
{
}

ODRadialGauge::ODRadialGauge(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    valueChanged();
}

double ODRadialGauge::shownFraction(double fraction)
{
    if (std::isnan(fraction))
        return fraction;
    return std::min(std::max(fraction, 0.003), 1.0);
}

QSize ODRadialGauge::sizeHint() const
{
    const int side = int(std::ceil(finiteLength(m_value.diameter)));
    return QSize(side, side);
}

void ODRadialGauge::valueChanged()
{
    setFixedSize(sizeHint());
    const int overhang = int(std::ceil(finiteLength(m_value.lineWidth) / 2));
    setOverhang(QMargins(overhang, overhang, overhang, overhang));
}

void ODRadialGauge::paintComponent(QPainter& painter, const QRectF& box) const
{
    paint(painter, box, m_value);
}

void ODRadialGauge::paint(QPainter& painter, const QRectF& box, const Value& value)
{
    const qreal diameter = finiteLength(value.diameter);
    const QRectF circle(box.center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ODColor::track, finiteLength(value.lineWidth), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawEllipse(circle);
    const double fraction = shownFraction(value.fraction);
    if (std::isfinite(fraction)) {
        pen.setColor(value.tint);
        painter.setPen(pen);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
        painter.drawArc(circle, 90 * 16, -int(std::lround(fraction * 360 * 16)));
    }
    painter.setPen(value.tint);
    painter.setFont(ODFont::mono(13));
    painter.drawText(circle, Qt::AlignCenter, value.label);
    painter.restore();
}

} // namespace kestrov
