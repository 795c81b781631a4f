#include "screens/terminal/ODTerminalCategoryHeader.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/terminal/ODTerm.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal padX = 14;
constexpr qreal gap = 8;
constexpr qreal symbolBox = 14;

} // namespace

ODTerminalCategoryHeader::ODTerminalCategoryHeader(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setObjectName(QStringLiteral("terminal-category-header"));
    setFixedHeight(headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ODTerminalCategoryHeader::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The rail's fill over an opaque base, so rows scrolling under a pinned header do not show through it.
    painter.fillRect(box, ODTerm::surface);
    painter.fillRect(box, ODTerm::railFill);
    painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), ODDivider::color());

    const qreal side = SymbolIcons::sideForPointSize(10);
    SymbolIcons::paint(painter, m_value.look.symbol,
                       QRectF(box.left() + padX + (symbolBox - side) / 2, box.center().y() - side / 2, side, side),
                       m_value.look.color, QFont::DemiBold);
    const QFont count = ODFont::mono(9.5);
    const qreal countWidth = QFontMetricsF(count).horizontalAdvance(m_value.countText);
    const qreal right = box.right() - padX;
    TextLine::draw(painter, QRectF(right - countWidth, box.top(), countWidth + 1, box.height() - 1), m_value.countText,
                   count, ODColor::textDim);
    const qreal titleX = box.left() + padX + symbolBox + gap;
    TextLine::draw(
        painter, QRectF(titleX, box.top(), std::max<qreal>(0, right - countWidth - gap - titleX), box.height() - 1),
        m_value.look.title, TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34), ODColor::textSecondary);
}

} // namespace kestrov
