#include "screens/students/cards/InequityBanner.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 12;
constexpr qreal padY = 7;
constexpr qreal spacing = 10;

} // namespace

InequityBanner::InequityBanner(InequityBand band, QWidget* parent)
    : ODValueView(std::move(band), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize InequityBanner::sizeHint() const
{
    const OrivTheme::Typography& type = OrivTheme::velmarDanth().typography;
    const qreal line = std::max(QFontMetricsF(type.cardMeta).height(), QFontMetricsF(type.chip).height());
    return {480, int(std::ceil(line + 2 * padY))};
}

QSize InequityBanner::minimumSizeHint() const
{
    return {160, sizeHint().height()};
}

void InequityBanner::paintComponent(QPainter& painter, const QRectF& box) const
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(box, 7), ODColor::withOpacity(m_value.color, 0.1));
    const QRectF inner = box.adjusted(padX, padY, -padX, -padY);
    const qreal side = inner.height();
    SymbolIcons::paint(painter, m_value.symbol, QRectF(inner.left(), inner.top(), side, side), m_value.color);
    const qreal textWidth = QFontMetricsF(theme.typography.chip).horizontalAdvance(m_value.text);
    const QRectF text(inner.right() - textWidth, inner.top(), textWidth, inner.height());
    TextLine::draw(painter, text, m_value.text, theme.typography.chip, m_value.color,
                   Qt::AlignRight | Qt::AlignVCenter);
    const qreal messageLeft = inner.left() + side + spacing;
    TextLine::draw(
        painter,
        QRectF(messageLeft, inner.top(), std::max<qreal>(0, text.left() - spacing - messageLeft), inner.height()),
        m_value.message, theme.typography.cardMeta, theme.palette.inkSecondary);
}

} // namespace kestrov
