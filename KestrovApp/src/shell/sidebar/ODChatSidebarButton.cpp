#include "shell/sidebar/ODChatSidebarButton.h"

#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

ODChatSidebarButton::ODChatSidebarButton(QWidget* parent)
    : ODControl(parent)
{
    checkOnlyByOwner();
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Copilot"));
    setState(false, AppSection::dashboard);
}

void ODChatSidebarButton::setState(bool panelOpen, AppSection section)
{
    setChecked(panelOpen);
    setToolTip(panelOpen ? QStringLiteral("Close Copilot") : QStringLiteral("Ask Copilot about ") + title(section));
    update();
}

QSize ODChatSidebarButton::sizeHint() const
{
    return QSize(side, side);
}

void ODChatSidebarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.6 : 1);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath circle = ContinuousShape::capsule(box);
    const QColor tint = isChecked() ? ODColor::teal : ODColor::textSecondary;
    painter.fillPath(circle, isChecked() ? ODColor::withOpacity(ODColor::teal, 0.14) : ODColor::nested);
    painter.strokePath(circle, QPen(isChecked() ? ODColor::withOpacity(ODColor::teal, 0.4) : ODColor::hairline, 1));
    const qreal icon = SymbolIcons::sideForPointSize(11);
    SymbolIcons::paint(painter, u"bubble.left.and.text.bubble.right",
                       QRectF(box.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)), tint, QFont::Medium);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, circle);
}

} // namespace kestrov
