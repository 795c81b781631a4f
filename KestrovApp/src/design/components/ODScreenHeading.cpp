#include "design/components/ODScreenHeading.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal bottomInset = 18;
constexpr qreal subtitleGap = 2;
constexpr qreal minimumGap = 12;

QFont titleFont()
{
    return ODFont::title(22, QFont::Bold);
}

QFont subtitleFont()
{
    return ODFont::title(12, QFont::Medium);
}

QFont trailingFont()
{
    return ODFont::mono(11);
}

qreal trailingWidth(const ODScreenHeading::Value& value)
{
    return value.trailing ? QFontMetricsF(trailingFont()).horizontalAdvance(*value.trailing) : 0;
}

} // namespace

ODScreenHeading::ODScreenHeading(QWidget* parent)
    : ODScreenHeading(Value(), parent)
{
}

ODScreenHeading::ODScreenHeading(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODScreenHeading::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    qreal height = title.height();
    qreal width = title.horizontalAdvance(m_value.title);
    if (m_value.subtitle) {
        const QFontMetricsF subtitle(subtitleFont());
        height += subtitleGap + subtitle.height();
        width = std::max(width, subtitle.horizontalAdvance(*m_value.subtitle));
    }
    width += minimumGap + trailingWidth(m_value);
    return QSize(int(std::ceil(width)), int(std::ceil(height + bottomInset)));
}

QSize ODScreenHeading::minimumSizeHint() const
{
    return QSize(int(std::ceil(minimumGap + trailingWidth(m_value))), sizeHint().height());
}

void ODScreenHeading::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    const qreal baseline = box.top() + titleMetrics.ascent();
    const qreal trailing = trailingWidth(m_value);
    const qreal textWidth = std::max<qreal>(0, box.width() - minimumGap - trailing);

    TextLine::drawAtBaseline(painter, QPointF(box.left(), baseline),
                             TextLine::elided(m_value.title, title, textWidth, Qt::ElideRight), title, ODColor::text);
    if (m_value.subtitle) {
        const QFont subtitle = subtitleFont();
        const QRectF line(box.left(), box.top() + titleMetrics.height() + subtitleGap, textWidth,
                          QFontMetricsF(subtitle).height());
        TextLine::draw(painter, line, *m_value.subtitle, subtitle, ODColor::textTertiary, Qt::AlignLeft | Qt::AlignTop);
    }
    if (m_value.trailing) {
        TextLine::drawAtBaseline(painter, QPointF(box.right() - trailing, baseline), *m_value.trailing, trailingFont(),
                                 m_value.trailingColor);
    }
}

} // namespace kestrov
