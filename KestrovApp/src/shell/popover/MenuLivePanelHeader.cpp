#include "shell/popover/MenuLivePanelHeader.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal tileSide = 22;
constexpr qreal tileGap = 8;
constexpr qreal lineGap = 2;
constexpr qreal chipPadX = 8;
constexpr qreal chipPadY = 4;

qreal textBlockHeight()
{
    return MenuPaint::lineHeight(MenuText::sectionTitle()) + lineGap + MenuPaint::lineHeight(MenuText::sectionMeta());
}

// The rows are aligned on the title's baseline, which the chip's text shares; the chip may reach above the text
// block, and then the tile and the text move down by that much.
struct Geometry {
    qreal blockTop;
    qreal baseline;
    qreal height;
};

Geometry headerGeometry()
{
    const QFontMetricsF chip(MenuText::chip());
    const qreal rowHeight = std::max(tileSide, textBlockHeight());
    const qreal baseline = (rowHeight - textBlockHeight()) / 2 + QFontMetricsF(MenuText::sectionTitle()).ascent();
    const qreal lift = std::max<qreal>(chip.ascent() + chipPadY - baseline, 0);
    const qreal chipBottom = baseline + lift + chip.descent() + chipPadY;
    return {lift, baseline + lift, std::max(rowHeight + lift, chipBottom)};
}

} // namespace

QString MenuLivePanelHeader::cadenceText()
{
    return QStringLiteral("2s cadence");
}

QString MenuLivePanelHeader::cadenceHelp()
{
    return QStringLiteral("The tray panel updates every 2s while the remote agent can sample faster.");
}

MenuLivePanelHeader::MenuLivePanelHeader(QWidget* parent)
    : ODValueView(MenuLivePanelMode::telemetry, parent)
{
    setObjectName(QStringLiteral("popoverLivePanelHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
}

QRectF MenuLivePanelHeader::chipRect(qreal width) const
{
    const QFontMetricsF metrics(MenuText::chip());
    const qreal chipWidth = metrics.horizontalAdvance(cadenceText()) + 2 * chipPadX;
    const qreal top = headerGeometry().baseline - metrics.ascent() - chipPadY;
    return {width - chipWidth, top, chipWidth, metrics.height() + 2 * chipPadY};
}

QSize MenuLivePanelHeader::sizeHint() const
{
    return {300, int(std::ceil(headerGeometry().height))};
}

QSize MenuLivePanelHeader::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool MenuLivePanelHeader::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (chipRect(width()).contains(help->pos()))
            QToolTip::showText(help->globalPos(), cadenceHelp(), this, chipRect(width()).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return ODValueView::event(event);
}

void MenuLivePanelHeader::paintComponent(QPainter& painter, const QRectF& box) const
{
    const MenuLivePanelMode mode = m_value;
    const QColor tint = MenuLivePanelModes::tint(mode);
    const Geometry shape = headerGeometry();
    const qreal rowHeight = std::max(tileSide, textBlockHeight());
    const qreal rowTop = box.top() + shape.blockTop;
    MenuPaint::iconTile(painter, QRectF(box.left(), rowTop + (rowHeight - tileSide) / 2, tileSide, tileSide),
                        MenuLivePanelModes::tabSymbol(mode), tint, 13, QFont::Bold, 6);

    const QRectF chip = chipRect(box.width()).translated(box.topLeft());
    const qreal left = box.left() + tileSide + tileGap;
    const qreal width = std::max<qreal>(chip.left() - 8 - left, 0);
    const qreal titleHeight = MenuPaint::lineHeight(MenuText::sectionTitle());
    const qreal top = rowTop + (rowHeight - textBlockHeight()) / 2;
    TextLine::draw(painter, QRectF(left, top, width, titleHeight), MenuLivePanelModes::headerTitle(mode),
                   MenuText::sectionTitle(), SystemPalette::label);
    TextLine::draw(painter,
                   QRectF(left, top + titleHeight + lineGap, width, MenuPaint::lineHeight(MenuText::sectionMeta())),
                   MenuLivePanelModes::headerSubtitle(mode), MenuText::sectionMeta(), SystemPalette::secondaryLabel);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::capsule(chip), ODColor::withOpacity(tint, 0.14));
    painter.restore();
    TextLine::drawAtBaseline(painter, QPointF(chip.left() + chipPadX, box.top() + shape.baseline), cadenceText(),
                             MenuText::chip(), tint);
}

} // namespace kestrov
