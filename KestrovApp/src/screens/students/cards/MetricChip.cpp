#include "screens/students/cards/MetricChip.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 7;
constexpr qreal padY = 4;
constexpr qreal lineGap = 1;

QFont valueFont()
{
    QFont font = OrivTheme::velmarDanth().typography.chip;
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont labelFont()
{
    return systemFont(8, QFont::Bold, true);
}

} // namespace

MetricChip::MetricChip(MetricChipValue value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF MetricChip::sizeOf(const MetricChipValue& value)
{
    const QFontMetricsF values(valueFont());
    const QFontMetricsF labels(labelFont());
    const qreal width = std::max(values.horizontalAdvance(value.value), labels.horizontalAdvance(value.label));
    return {std::ceil(width + 2 * padX), std::ceil(values.height() + lineGap + labels.height() + 2 * padY)};
}

void MetricChip::paint(QPainter& painter, const QRectF& box, const MetricChipValue& value)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(box, 5), ODColor::withOpacity(value.tint, 0.12));
    const qreal valueHeight = QFontMetricsF(valueFont()).height();
    const QRectF valueBox(box.left(), box.top() + padY, box.width(), valueHeight);
    TextLine::draw(painter, valueBox, value.value, valueFont(), value.tint, Qt::AlignHCenter | Qt::AlignVCenter);
    const QRectF labelBox(box.left(), valueBox.bottom() + lineGap, box.width(), QFontMetricsF(labelFont()).height());
    TextLine::draw(painter, labelBox, value.label, labelFont(), ODColor::withOpacity(value.tint, 0.7),
                   Qt::AlignHCenter | Qt::AlignVCenter);
    painter.restore();
}

QSize MetricChip::sizeHint() const
{
    return sizeOf(m_value).toSize();
}

void MetricChip::paintComponent(QPainter& painter, const QRectF& box) const
{
    paint(painter, box, m_value);
}

} // namespace kestrov
