#include "design/paint/TextLine.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrov {

namespace {

qreal advance(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

QFont scaled(const QFont& font, qreal scale)
{
    QFont result = font;
    if (font.pointSizeF() > 0)
        result.setPointSizeF(font.pointSizeF() * scale);
    else
        result.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    if (font.letterSpacingType() == QFont::AbsoluteSpacing)
        result.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() * scale);
    return result;
}

} // namespace

QFont TextLine::tracked(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

QString TextLine::elided(const QString& text, const QFont& font, qreal width, Qt::TextElideMode mode)
{
    if (advance(text, font) <= width)
        return text;
    return QFontMetricsF(font).elidedText(text, mode, std::max<qreal>(width, 0));
}

TextLine::Fitted
TextLine::fit(const QString& text, const QFont& font, qreal width, qreal minimumScale, Qt::TextElideMode mode)
{
    const qreal natural = advance(text, font);
    if (natural <= width || text.isEmpty())
        return {font, text, 1, natural};
    const qreal floor = std::clamp<qreal>(minimumScale, 0.01, 1);
    // Widths do not scale exactly with the size (hinting, rounding), so step down from the estimate until the
    // line fits or the floor is reached.
    qreal scale = std::clamp<qreal>(width > 0 ? width / natural : floor, floor, 1);
    QFont candidate = scaled(font, scale);
    while (scale > floor && advance(text, candidate) > width) {
        scale = std::max(floor, scale - 0.02);
        candidate = scaled(font, scale);
    }
    const QString cut = elided(text, candidate, width, mode);
    return {candidate, cut, scale, advance(cut, candidate)};
}

qreal TextLine::baseline(const QRectF& box, const QFont& font, Qt::Alignment vertical)
{
    const QFontMetricsF metrics(font);
    if (vertical & Qt::AlignTop)
        return box.top() + metrics.ascent();
    if (vertical & Qt::AlignBottom)
        return box.bottom() - metrics.descent();
    if (vertical & Qt::AlignBaseline)
        return box.bottom();
    return box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
}

void TextLine::drawAtBaseline(
    QPainter& painter, const QPointF& origin, const QString& text, const QFont& font, const QColor& color)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(origin, text);
    painter.restore();
}

TextLine::Placed TextLine::place(const QRectF& box,
                                 const QString& text,
                                 const QFont& font,
                                 Qt::Alignment alignment,
                                 qreal minimumScale,
                                 Qt::TextElideMode mode)
{
    Fitted line = fit(text, font, box.width(), minimumScale, mode);
    qreal x = box.left();
    if (alignment & Qt::AlignHCenter)
        x = box.center().x() - line.width / 2;
    else if (alignment & Qt::AlignRight)
        x = box.right() - line.width;
    const QPointF origin(x, baseline(box, line.font, alignment));
    return {std::move(line), origin};
}

TextLine::Fitted TextLine::draw(QPainter& painter,
                                const QRectF& box,
                                const QString& text,
                                const QFont& font,
                                const QColor& color,
                                Qt::Alignment alignment,
                                qreal minimumScale,
                                Qt::TextElideMode mode)
{
    Placed placed = place(box, text, font, alignment, minimumScale, mode);
    drawAtBaseline(painter, placed.origin, placed.line.text, placed.line.font, color);
    return std::move(placed.line);
}

} // namespace kestrov
