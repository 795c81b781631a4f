#include "screens/students/cards/LegendDot.h"

#include "design/paint/TextLine.h"
#include "design/tokens/OrivTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal dotSide = 6;
constexpr qreal gap = 4;

} // namespace

LegendDot::LegendDot(LegendDotValue value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LegendDot::sizeHint() const
{
    const QFontMetricsF metrics(OrivTheme::velmarDanth().typography.micro);
    return {int(std::ceil(dotSide + gap + metrics.horizontalAdvance(m_value.label))),
            int(std::ceil(std::max(dotSide, metrics.height())))};
}

void LegendDot::paintComponent(QPainter& painter, const QRectF& box) const
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_value.color);
    painter.drawEllipse(QRectF(box.left(), box.center().y() - dotSide / 2, dotSide, dotSide));
    TextLine::draw(painter, box.adjusted(dotSide + gap, 0, 0, 0), m_value.label, theme.typography.micro,
                   theme.palette.inkTertiary);
}

} // namespace kestrov
