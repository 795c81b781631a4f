#include "screens/usage/ODUsageBreakdownCell.h"

#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>

#include <cmath>

namespace kestrov {

namespace {

QFont labelFont()
{
    return TextLine::tracked(ODFont::title(8, QFont::DemiBold), 1.6);
}

QFont valueFont()
{
    return ODFont::mono(16);
}

qreal lineOf(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

int cellHeight()
{
    return int(std::ceil(10 + lineOf(labelFont()) + 4 + lineOf(valueFont()) + 10));
}

} // namespace

ODUsageBreakdownCell::ODUsageBreakdownCell(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueChanged();
}

void ODUsageBreakdownCell::valueChanged()
{
    setAccessibleName(m_value.id + u' ' + m_value.value);
}

QSize ODUsageBreakdownCell::sizeHint() const
{
    return {110, cellHeight()};
}

QSize ODUsageBreakdownCell::minimumSizeHint() const
{
    return {60, cellHeight()};
}

void ODUsageBreakdownCell::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODGlass{13, true}.paint(painter, ODGlass::insideEdge(box));
    const QRectF inner = box.adjusted(12, 10, -12, -10);
    TextLine::draw(painter, QRectF(inner.left(), inner.top(), inner.width(), lineOf(labelFont())), m_value.id,
                   labelFont(), ODColor::textDim);
    TextLine::draw(painter,
                   QRectF(inner.left(), inner.top() + lineOf(labelFont()) + 4, inner.width(), lineOf(valueFont())),
                   m_value.value, valueFont(), m_value.color, Qt::AlignLeft | Qt::AlignVCenter, 0.7);
}

} // namespace kestrov
