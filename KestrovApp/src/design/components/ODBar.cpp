#include "design/components/ODBar.h"

#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr double sliver = 0.006;

int barHeight(qreal height)
{
    return std::isfinite(height) && height > 0 ? int(std::ceil(std::min<qreal>(height, 1000))) : 0;
}

} // namespace

ODBar::ODBar(QWidget* parent)
    : ODBar(Value(), parent)
{
}

ODBar::ODBar(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
    , m_shown(m_value.fraction)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight(m_value.height));
}

double ODBar::shownFraction(double fraction)
{
    if (std::isnan(fraction))
        return fraction;
    return std::min(std::max(fraction, sliver), 1.0);
}

void ODBar::paint(QPainter& painter, const QRectF& rect, double fraction, const QBrush& fill, const QBrush& track)
{
    const QPainterPath capsule = ContinuousShape::capsule(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule, track);
    if (std::isfinite(fraction) && fraction > 0) {
        // The fill is the whole capsule squeezed towards the leading edge, inside the track's outline.
        painter.setClipPath(capsule);
        QTransform squeeze;
        squeeze.translate(rect.left(), 0);
        squeeze.scale(fraction, 1);
        squeeze.translate(-rect.left(), 0);
        painter.fillPath(squeeze.map(capsule), fill);
    }
    painter.restore();
}

QSize ODBar::sizeHint() const
{
    return QSize(120, barHeight(m_value.height));
}

void ODBar::valueChanged()
{
    setFixedHeight(barHeight(m_value.height));
    m_shown.setTarget(m_value.fraction, m_motion, MotionClock::now());
    if (m_shown.isMoving(MotionClock::now()))
        follow([this](qint64 now) { return m_shown.isMoving(now); });
}

void ODBar::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QRectF bar(box.left(), box.top(), box.width(), std::min<qreal>(box.height(), m_value.height));
    paint(painter, bar, shownFraction(m_shown.value(MotionClock::now())), m_value.tint, ODColor::track);
}

} // namespace kestrov
