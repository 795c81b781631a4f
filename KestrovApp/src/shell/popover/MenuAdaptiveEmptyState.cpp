#include "shell/popover/MenuAdaptiveEmptyState.h"

#include "design/paint/TextLine.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal padding = 12;
constexpr qreal tileSide = 34;
constexpr qreal tileGap = 10;
constexpr qreal lineGap = 4;
constexpr int messageLines = 3;

} // namespace

void MenuAdaptiveEmptyState::paint(QPainter& painter, const QRectF& box) const
{
    MenuPaint::card(painter, box);
    const QRectF content = box.adjusted(padding, padding, -padding, -padding);
    MenuPaint::iconTile(painter, QRectF(content.topLeft(), QSizeF(tileSide, tileSide)), symbol, tint, 18,
                        QFont::DemiBold, 8);

    const qreal left = content.left() + tileSide + tileGap;
    const qreal width = std::max<qreal>(content.right() - left, 0);
    const qreal titleHeight = MenuPaint::lineHeight(MenuText::rowTitle());
    TextLine::draw(painter, QRectF(left, content.top(), width, titleHeight), title, MenuText::rowTitle(),
                   SystemPalette::label);
    const QFontMetricsF body(MenuText::rowBody());
    qreal top = content.top() + titleHeight + lineGap;
    for (const QString& line : LineLimitedText::wrap(message, MenuText::rowBody(), width, messageLines)) {
        TextLine::draw(painter, QRectF(left, top, width, body.height()), line, MenuText::rowBody(),
                       SystemPalette::secondaryLabel);
        top += body.lineSpacing();
    }
}

} // namespace kestrov
