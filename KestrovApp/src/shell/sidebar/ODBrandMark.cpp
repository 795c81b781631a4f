#include "shell/sidebar/ODBrandMark.h"

#include "design/paint/Glow.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

namespace {

// The wider glow's blur reaches three standard deviations (half its radius each) past the circle.
constexpr int glowReach = 34;

} // namespace

ODBrandMark::ODBrandMark(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setFixedSize(side, side);
    setOverhang(QMargins(glowReach, glowReach, glowReach, glowReach));
}

void ODBrandMark::paintComponent(QPainter& painter, const QRectF& box) const
{
    QPainterPath circle;
    circle.addEllipse(box);
    Glow::drawPath(painter, circle, ODColor::withOpacity(ODColor::tealDeep, 0.55), 9);
    Glow::drawPath(painter, circle, ODColor::withOpacity(ODColor::violet, 0.35), 22);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(circle, ODColor::brandMark.brush(box));
    painter.restore();
}

} // namespace kestrov
