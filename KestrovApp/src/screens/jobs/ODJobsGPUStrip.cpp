#include "screens/jobs/ODJobsGPUStrip.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal horizontalPadding = 16;
constexpr qreal verticalPadding = 9;
constexpr qreal slotWidth = 18;
constexpr qreal slotHeight = 10;
constexpr qreal slotSpacing = 5;
constexpr qreal partSpacing = 10;
constexpr qreal glowMargin = 4;

QFont stripFont()
{
    return ODFont::mono(10);
}

// The slots and the gap after them; nothing without slots, so a text alone starts at the padding.
qreal slotsWidth(int count)
{
    if (count <= 0)
        return 0;
    return count * slotWidth + (count - 1) * slotSpacing + partSpacing;
}

} // namespace

ODJobsGPUStrip::ODJobsGPUStrip(QWidget* parent)
    : ODValueView({}, parent)
{
    setObjectName(QStringLiteral("jobs-gpu-strip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setOverhang(QMargins(int(glowMargin), int(glowMargin), int(glowMargin), int(glowMargin)));
}

QSize ODJobsGPUStrip::sizeHint() const
{
    const QFontMetricsF metrics(stripFont());
    const qreal height = std::max(slotHeight, metrics.height()) + 2 * verticalPadding;
    const qreal width = 2 * horizontalPadding + slotsWidth(m_value.slotCount) + metrics.horizontalAdvance(m_value.text);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void ODJobsGPUStrip::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    ODGlass{16, false}.paint(painter, ODGlass::insideEdge(box));
    const qreal top = box.center().y() - slotHeight / 2;
    qreal x = box.left() + horizontalPadding;
    for (int i = 0; i < m_value.slotCount; ++i) {
        const QRectF slot(x, top, slotWidth, slotHeight);
        if (i < m_value.filled) {
            const QPainterPath shape = ContinuousShape::roundedRect(slot, 3);
            Glow::drawPath(painter, shape, ODColor::withOpacity(ODColor::teal, 0.25), 4);
            painter.fillPath(shape, ODColor::teal);
        } else {
            const QPainterPath edge = ContinuousShape::roundedRect(slot.adjusted(0.5, 0.5, -0.5, -0.5), 3);
            painter.setPen(QPen(ODColor::withOpacity(ODColor::textDim, 0.45), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(edge);
        }
        x += slotWidth + slotSpacing;
    }
    const qreal textLeft = box.left() + horizontalPadding + slotsWidth(m_value.slotCount);
    TextLine::draw(painter, QRectF(textLeft, box.top(), box.right() - horizontalPadding - textLeft, box.height()),
                   m_value.text, stripFont(), ODColor::textTertiary);
}

} // namespace kestrov
