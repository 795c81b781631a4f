#include "screens/processes/ODProcessPagerButton.h"

#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QEvent>
#include <QPainter>

namespace kestrov {

namespace {

QColor teal(double opacity)
{
    QColor color = ODColor::teal;
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

ODProcessPagerButton::ODProcessPagerButton(const QString& symbol, QWidget* parent)
    : ODControl(parent)
    , m_symbol(symbol)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void ODProcessPagerButton::paintEvent(QPaintEvent*)
{
    const bool enabled = isEnabled();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(enabled ? 1.0 : 0.5);
    const QPainterPath tile = ContinuousShape::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7);
    painter.fillPath(tile, teal(enabled ? 0.14 : 0.05));
    painter.setPen(QPen(teal(enabled ? 0.35 : 0.12), 1));
    painter.drawPath(tile);
    const qreal side = SymbolIcons::sideForPointSize(11);
    const QRectF icon(QPointF(0, 0), QSizeF(side, side));
    SymbolIcons::paint(painter, m_symbol, icon.translated(QRectF(rect()).center() - icon.center()),
                       enabled ? ODColor::textData : ODColor::textDim, QFont::DemiBold);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, tile);
}

void ODProcessPagerButton::changeEvent(QEvent* event)
{
    ODControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace kestrov
