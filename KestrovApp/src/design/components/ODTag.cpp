#include "design/components/ODTag.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

QFont tagFont()
{
    return ODFont::mono(10.5);
}

} // namespace

ODTag::ODTag(QWidget* parent)
    : ODTag(Value(), parent)
{
}

ODTag::ODTag(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    valueChanged();
}

QSize ODTag::capsuleSize(const QString& text, const QFont& font, qreal padX, qreal padY)
{
    const QFontMetricsF metrics(font);
    return QSize(int(std::ceil(metrics.horizontalAdvance(text) + 2 * padX)),
                 int(std::ceil(metrics.height() + 2 * padY)));
}

QSize ODTag::sizeHint() const
{
    return naturalSize(m_value);
}

QSize ODTag::naturalSize(const Value& value)
{
    return capsuleSize(value.text, tagFont(), 9, 3);
}

void ODTag::valueChanged()
{
    setFixedSize(sizeHint());
}

void ODTag::paintComponent(QPainter& painter, const QRectF& box) const
{
    paint(painter, box, m_value);
}

void ODTag::paint(QPainter& painter, const QRectF& box, const Value& value)
{
    const QPainterPath capsule = ContinuousShape::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::capsule(box), value.filled ? value.tint : ODColor::withOpacity(value.tint, 0.08));
    if (!value.filled)
        painter.strokePath(capsule, QPen(ODColor::withOpacity(value.tint, 0.32), 1));
    painter.setFont(tagFont());
    painter.setPen(value.filled ? ODColor::canvas : value.tint);
    painter.drawText(box, Qt::AlignCenter, value.text);
    painter.restore();
}

} // namespace kestrov
