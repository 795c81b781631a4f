#include "shell/popover/MenuLatestNewsPanel.h"

#include "design/paint/TextLine.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal rowPadding = 8;
constexpr qreal tileSide = 24;
constexpr qreal tileGap = 8;
constexpr qreal lineGap = 1;

void paintRow(QPainter& painter, const QRectF& row, const MenuNewsItem& item)
{
    MenuPaint::card(painter, row);
    const QRectF tile(row.left() + rowPadding, row.center().y() - tileSide / 2, tileSide, tileSide);
    MenuPaint::iconTile(painter, tile, item.symbol, item.tint, 12, QFont::DemiBold, 6);

    const qreal left = tile.right() + tileGap;
    const qreal width = std::max<qreal>(row.right() - rowPadding - left, 0);
    const qreal titleHeight = MenuPaint::lineHeight(MenuText::rowTitle());
    const qreal detailHeight = MenuPaint::lineHeight(MenuText::rowBody());
    const qreal top = row.center().y() - (titleHeight + lineGap + detailHeight) / 2;
    TextLine::draw(painter, QRectF(left, top, width, titleHeight), item.title, MenuText::rowTitle(),
                   SystemPalette::label, Qt::AlignLeft | Qt::AlignVCenter, 0.75);
    TextLine::draw(painter, QRectF(left, top + titleHeight + lineGap, width, detailHeight), item.detail,
                   MenuText::rowBody(), SystemPalette::secondaryLabel, Qt::AlignLeft | Qt::AlignVCenter, 1,
                   Qt::ElideMiddle);
}

} // namespace

MenuLatestNewsPanel::MenuLatestNewsPanel(QWidget* parent)
    : MenuPanelView(QStringLiteral("popoverNewsPanel"), parent)
{
}

QRectF MenuLatestNewsPanel::rowRect(qsizetype index, qreal width)
{
    return {inset, inset + qreal(index) * (rowHeight + rowSpacing), std::max<qreal>(width - 2 * inset, 0), rowHeight};
}

int MenuLatestNewsPanel::heightForWidth(int) const
{
    const auto rows = qreal(m_value.size());
    return int(std::ceil(2 * inset + rows * rowHeight + std::max<qreal>(rows - 1, 0) * rowSpacing));
}

void MenuLatestNewsPanel::paintComponent(QPainter& painter, const QRectF& box) const
{
    for (qsizetype i = 0; i < m_value.size(); ++i)
        paintRow(painter, rowRect(i, box.width()).translated(box.topLeft()), m_value[i]);
}

} // namespace kestrov
