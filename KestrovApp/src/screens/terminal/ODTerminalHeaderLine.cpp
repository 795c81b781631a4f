#include "screens/terminal/ODTerminalHeaderLine.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kestrov::ODTerminalHeaderLine {

namespace {

constexpr qreal padX = 14;
constexpr qreal spacing = 8;
constexpr qreal minimumGap = 6;
constexpr qreal symbolBox = 14;

} // namespace

void paint(QPainter& painter, const QRectF& box, const ODTerminalHeaderLook& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    qreal x = box.left() + padX;
    const qreal right = box.right() - padX;
    if (!look.symbol.isEmpty()) {
        const qreal side = SymbolIcons::sideForPointSize(10);
        SymbolIcons::paint(painter, look.symbol,
                           QRectF(x + (symbolBox - side) / 2, box.center().y() - side / 2, side, side),
                           look.symbolColor, QFont::DemiBold);
        x += symbolBox + spacing;
    }
    const QFont title = TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34);
    const qreal titleWidth
        = std::min(QFontMetricsF(title).horizontalAdvance(look.title), std::max<qreal>(0, right - x));
    TextLine::draw(painter, QRectF(x, box.top(), titleWidth + 1, box.height()), look.title, title, look.titleColor);

    const qreal start = x + titleWidth + spacing + minimumGap + spacing;
    TextLine::draw(painter, QRectF(start, box.top(), std::max<qreal>(0, right - start), box.height()), look.trailing,
                   ODFont::mono(9.5), look.trailingColor, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace kestrov::ODTerminalHeaderLine
