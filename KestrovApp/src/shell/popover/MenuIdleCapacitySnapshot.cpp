#include "shell/popover/MenuIdleCapacitySnapshot.h"

#include "design/paint/TextLine.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal cellPadding = 8;
constexpr qreal tileSide = 24;
constexpr qreal tileGap = 8;
constexpr qreal lineGap = 1;

void paintCell(QPainter& painter, const QRectF& cell, const MenuCapacityCell& value)
{
    MenuPaint::card(painter, cell);
    const QRectF content = cell.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
    MenuPaint::iconTile(painter, QRectF(content.left(), content.center().y() - tileSide / 2, tileSide, tileSide),
                        value.symbol, value.tint, 12, QFont::DemiBold, 6);

    const qreal left = content.left() + tileSide + tileGap;
    const qreal width = std::max<qreal>(content.right() - left, 0);
    const qreal metric = MenuPaint::lineHeight(MenuText::metric());
    const qreal chip = MenuPaint::lineHeight(MenuText::chip());
    const qreal meta = MenuPaint::lineHeight(MenuText::rowMeta());
    qreal top = content.center().y() - (metric + chip + meta + 2 * lineGap) / 2;
    TextLine::draw(painter, QRectF(left, top, width, metric), value.value, MenuText::metric(), SystemPalette::label,
                   Qt::AlignLeft | Qt::AlignVCenter, 0.75);
    top += metric + lineGap;
    TextLine::draw(painter, QRectF(left, top, width, chip), value.title, MenuText::chip(), SystemPalette::label);
    top += chip + lineGap;
    TextLine::draw(painter, QRectF(left, top, width, meta), value.detail, MenuText::rowMeta(),
                   SystemPalette::secondaryLabel);
}

} // namespace

MenuIdleCapacitySnapshot::MenuIdleCapacitySnapshot(QWidget* parent)
    : MenuPanelView(QStringLiteral("popoverCapacityPanel"), parent)
{
}

QRectF MenuIdleCapacitySnapshot::cellRect(qsizetype index, qreal width)
{
    const qreal column = std::max<qreal>((width - 2 * inset - spacing) / 2, 0);
    const auto row = qreal(index / 2);
    return {inset + qreal(index % 2) * (column + spacing), inset + row * (cellHeight + spacing), column, cellHeight};
}

int MenuIdleCapacitySnapshot::heightForWidth(int) const
{
    const auto rows = qreal((m_value.size() + 1) / 2);
    return int(std::ceil(2 * inset + rows * cellHeight + std::max<qreal>(rows - 1, 0) * spacing));
}

void MenuIdleCapacitySnapshot::paintComponent(QPainter& painter, const QRectF& box) const
{
    for (qsizetype i = 0; i < m_value.size(); ++i)
        paintCell(painter, cellRect(i, box.width()).translated(box.topLeft()), m_value[i]);
}

} // namespace kestrov
