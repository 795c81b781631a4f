#include "design/tokens/ODGradient.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace kestrov {

namespace {

QPointF unitPoint(const QRectF& shape, QPointF unit)
{
    return {shape.left() + unit.x() * shape.width(), shape.top() + unit.y() * shape.height()};
}

void setStops(QGradient& gradient, const ODGradient& token)
{
    if (token.colorCount == 1) {
        gradient.setColorAt(0, token.colors[0]);
        gradient.setColorAt(1, token.colors[0]);
        return;
    }
    for (std::size_t i = 0; i < token.colorCount; ++i)
        gradient.setColorAt(qreal(i) / qreal(token.colorCount - 1), token.colors[i]);
}

} // namespace

QBrush ODGradient::brush(const QRectF& shape) const
{
    if (kind == Kind::radial) {
        QRadialGradient gradient(unitPoint(shape, start), endRadius);
        setStops(gradient, *this);
        return QBrush(gradient);
    }
    QLinearGradient gradient(unitPoint(shape, start), unitPoint(shape, end));
    setStops(gradient, *this);
    return QBrush(gradient);
}

} // namespace kestrov
