#include "screens/dashboard/ODDashNetStat.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>

#include <cmath>

namespace kestrov {

namespace {

QFont valueFont()
{
    return ODFont::mono(21, QFont::Normal);
}

QFont labelFont()
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), 1.26);
}

} // namespace

ODDashNetStat::ODDashNetStat(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ODDashNetStat::sizeHint() const
{
    const QFontMetricsF value(valueFont());
    const QFontMetricsF label(labelFont());
    const qreal width = std::max(value.horizontalAdvance(m_value.value), label.horizontalAdvance(m_value.label));
    return {int(std::ceil(width)), int(std::ceil(value.height() + 2 + label.height()))};
}

QSize ODDashNetStat::minimumSizeHint() const
{
    return {int(std::ceil(QFontMetricsF(valueFont()).horizontalAdvance(m_value.value))), sizeHint().height()};
}

void ODDashNetStat::paintComponent(QPainter& painter, const QRectF& box) const
{
    const qreal valueHeight = QFontMetricsF(valueFont()).height();
    TextLine::draw(painter, QRectF(box.left(), box.top(), box.width(), valueHeight), m_value.value, valueFont(),
                   m_value.color, Qt::AlignLeft | Qt::AlignTop);
    TextLine::draw(painter, QRectF(box.left(), box.top() + valueHeight + 2, box.width(), box.height()), m_value.label,
                   labelFont(), ODColor::textDim, Qt::AlignLeft | Qt::AlignTop);
}

} // namespace kestrov
