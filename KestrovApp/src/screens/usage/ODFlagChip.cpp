#include "screens/usage/ODFlagChip.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal codePaddingX = 6;
constexpr qreal codePaddingY = 3;

QFont flagFont(qreal size)
{
    QFont font;
    ODFont::setLogicalSize(font, size);
    return font;
}

QFont codeFont(qreal size)
{
    return ODFont::mono(size * 0.5, QFont::Bold);
}

} // namespace

bool ODFlagChip::showsFlag() const
{
    return flag && !flag->isEmpty();
}

bool ODFlagChip::showsCode() const
{
    return !showsFlag() && code && !code->isEmpty();
}

QString ODFlagChip::shownText() const
{
    if (showsFlag())
        return *flag;
    if (showsCode())
        return code->toUpper();
    return {};
}

QString ODFlagChip::accessibleLabel() const
{
    if (isEmpty())
        return {};
    return code.value_or(QStringLiteral("country"));
}

QSizeF ODFlagChip::naturalSize() const
{
    if (showsFlag()) {
        const QFontMetricsF metrics(flagFont(size));
        return {metrics.horizontalAdvance(*flag), metrics.height()};
    }
    if (showsCode()) {
        const QFontMetricsF metrics(codeFont(size));
        return {metrics.horizontalAdvance(shownText()) + 2 * codePaddingX, metrics.height() + 2 * codePaddingY};
    }
    return {};
}

void ODFlagChip::paint(QPainter& painter, const QPointF& origin, qreal height) const
{
    const QSizeF natural = naturalSize();
    const QRectF box(QPointF(origin.x(), origin.y() + (height - natural.height()) / 2), natural);
    if (showsFlag()) {
        TextLine::draw(painter, box, *flag, flagFont(size), ODColor::text, Qt::AlignCenter);
    } else if (showsCode()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(ODColor::withOpacity(ODColor::teal, 0.12));
        painter.setPen(QPen(ODColor::withOpacity(ODColor::teal, 0.3), 1));
        painter.drawPath(ContinuousShape::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
        painter.restore();
        TextLine::draw(painter, box, shownText(), codeFont(size), ODColor::tealSoft, Qt::AlignCenter);
    }
}

} // namespace kestrov
