#include "screens/runs/ODCheckpointPill.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 10;
constexpr qreal padY = 4;
constexpr qreal halo = 6;

QFont pillFont()
{
    return ODFont::mono(10);
}

} // namespace

ODCheckpointPill::ODCheckpointPill(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    valueChanged();
}

QSize ODCheckpointPill::sizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    return {int(std::ceil(metrics.horizontalAdvance(m_value.text) + 2 * padX)),
            int(std::ceil(metrics.height() + 2 * padY))};
}

QSize ODCheckpointPill::minimumSizeHint() const
{
    return {int(4 * padX), sizeHint().height()};
}

void ODCheckpointPill::valueChanged()
{
    setFixedHeight(sizeHint().height());
    const int reach = m_value.highlighted ? int(std::ceil(halo * 2)) : 0;
    setOverhang(QMargins(reach, reach, reach, reach));
}

void ODCheckpointPill::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath capsule = ContinuousShape::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_value.highlighted)
        Glow::drawPath(painter, capsule, ODColor::withOpacity(ODColor::teal, 0.15), halo);
    const QColor stroke
        = m_value.highlighted ? ODColor::withOpacity(ODColor::teal, 0.4) : ODColor::withOpacity(ODColor::hairline, 0.8);
    painter.strokePath(capsule, QPen(stroke, 1));
    TextLine::draw(painter, box.adjusted(padX, 0, -padX, 0), m_value.text, pillFont(),
                   m_value.highlighted ? ODColor::teal : ODColor::textTertiary, Qt::AlignLeft | Qt::AlignVCenter, 1,
                   Qt::ElideMiddle);
}

} // namespace kestrov
