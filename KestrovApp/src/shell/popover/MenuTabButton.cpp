#include "shell/popover/MenuTabButton.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal symbolFrame = 18;
constexpr qreal symbolGap = 8;

} // namespace

MenuTabButton::MenuTabButton(MenuLivePanelMode mode, QWidget* parent)
    : ODControl(parent)
    , m_mode(mode)
{
    checkOnlyByOwner();
    setText(MenuLivePanelModes::tabLabel(mode));
    setFont(MenuText::tab());
    setObjectName(QStringLiteral("popoverTab-") + MenuLivePanelModes::rawValue(mode));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuTabButton::sizeHint() const
{
    const qreal label = symbolFrame + symbolGap + QFontMetricsF(font()).horizontalAdvance(text());
    return {int(std::ceil(label)), minimumHeight};
}

QSize MenuTabButton::minimumSizeHint() const
{
    return {int(symbolFrame), minimumHeight};
}

void MenuTabButton::paintEvent(QPaintEvent*)
{
    const bool selected = isChecked();
    const QColor tint = MenuLivePanelModes::tint(m_mode);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.65 : 1);
    const QRectF box = QRectF(rect());
    const QPainterPath shape = ContinuousShape::roundedRect(box, cornerRadius);
    painter.fillPath(shape, selected ? ODColor::withOpacity(tint, 0.17) : QColor(255, 255, 255, 14));
    const qreal line = selected ? 1.25 : 1;
    const QColor stroke = selected ? ODColor::withOpacity(tint, 0.42) : OrivTheme::velmarDanth().palette.surfaceStroke;
    painter.strokePath(
        ContinuousShape::roundedRect(box.adjusted(line / 2, line / 2, -line / 2, -line / 2), cornerRadius - line / 2),
        QPen(stroke, line));
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, shape);

    // The symbol and the label as one group, centred; a label too long for the tab is cut.
    const QColor ink = selected ? tint : SystemPalette::secondaryLabel;
    const QFontMetricsF metrics(font());
    const QString label = TextLine::elided(
        text(), font(), std::max<qreal>(box.width() - symbolFrame - symbolGap - 8, 0), Qt::ElideRight);
    const qreal group = symbolFrame + symbolGap + metrics.horizontalAdvance(label);
    const qreal left = std::max<qreal>((box.width() - group) / 2, 0);
    MenuPaint::symbol(painter, QRectF(left, 0, symbolFrame, box.height()), MenuLivePanelModes::tabSymbol(m_mode), ink,
                      12, QFont::Bold);
    TextLine::draw(painter, QRectF(left + symbolFrame + symbolGap, 0, box.width(), box.height()), label, font(), ink);
}

} // namespace kestrov
