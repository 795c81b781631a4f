#include "screens/sessions/cards/ODSessionDetailLine.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal labelWidth = 46;
constexpr qreal spacing = 6;

QFont labelFont()
{
    return TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 1.53);
}

QFont valueFont()
{
    return ODFont::mono(12);
}

} // namespace

ODSessionDetailLine::ODSessionDetailLine(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODSessionDetailLine::sizeHint() const
{
    return {240, int(std::ceil(QFontMetricsF(valueFont()).height()))};
}

QSize ODSessionDetailLine::minimumSizeHint() const
{
    return {int(labelWidth + spacing + 20), sizeHint().height()};
}

// Both texts share the value's baseline.
void ODSessionDetailLine::paintComponent(QPainter& painter, const QRectF& box) const
{
    const qreal baseline = TextLine::baseline(box, valueFont(), Qt::AlignVCenter);
    const QString label = TextLine::elided(m_value.label.toUpper(), labelFont(), labelWidth, Qt::ElideRight);
    TextLine::drawAtBaseline(painter, QPointF(box.left(), baseline), label, labelFont(), ODColor::textDim);
    const qreal left = box.left() + labelWidth + spacing;
    const TextLine::Fitted value
        = TextLine::fit(m_value.value, valueFont(), std::max<qreal>(0, box.right() - left), 1, Qt::ElideMiddle);
    TextLine::drawAtBaseline(painter, QPointF(left, baseline), value.text, value.font, ODColor::textData);
}

} // namespace kestrov
