#include "design/components/ODEyebrow.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal bottomInset = 10;
constexpr qreal minimumGap = 8;

QFont trailingFont()
{
    return ODFont::mono(10);
}

qreal trailingWidth(const ODEyebrow::Value& value)
{
    return value.trailing ? QFontMetricsF(trailingFont()).horizontalAdvance(*value.trailing) : 0;
}

// The shared baseline of the two texts, and the line height that holds both.
struct Line {
    qreal ascent = 0;
    qreal height = 0;
};

Line line(const ODEyebrow::Value& value)
{
    const QFontMetricsF caption(ODEyebrow::captionFont());
    const QFontMetricsF trailing(trailingFont());
    const qreal ascent = value.trailing ? std::max(caption.ascent(), trailing.ascent()) : caption.ascent();
    const qreal descent = value.trailing ? std::max(caption.descent(), trailing.descent()) : caption.descent();
    return {ascent, ascent + descent};
}

} // namespace

ODEyebrow::ODEyebrow(QWidget* parent)
    : ODEyebrow(Value(), parent)
{
}

ODEyebrow::ODEyebrow(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont ODEyebrow::captionFont()
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34);
}

QSize ODEyebrow::sizeHint() const
{
    const qreal caption = QFontMetricsF(captionFont()).horizontalAdvance(m_value.text.toUpper());
    return QSize(int(std::ceil(caption + minimumGap + trailingWidth(m_value))),
                 int(std::ceil(line(m_value).height + bottomInset)));
}

QSize ODEyebrow::minimumSizeHint() const
{
    return QSize(int(std::ceil(minimumGap + trailingWidth(m_value))), sizeHint().height());
}

void ODEyebrow::paintComponent(QPainter& painter, const QRectF& box) const
{
    const qreal baseline = box.top() + line(m_value).ascent;
    const qreal trailing = trailingWidth(m_value);
    const QFont caption = captionFont();
    const qreal captionWidth = std::max<qreal>(0, box.width() - minimumGap - trailing);
    TextLine::drawAtBaseline(painter, QPointF(box.left(), baseline),
                             TextLine::elided(m_value.text.toUpper(), caption, captionWidth, Qt::ElideRight), caption,
                             ODColor::textTertiary);
    if (m_value.trailing) {
        TextLine::drawAtBaseline(painter, QPointF(box.right() - trailing, baseline), *m_value.trailing, trailingFont(),
                                 m_value.trailingColor);
    }
}

} // namespace kestrov
