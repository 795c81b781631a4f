#include "screens/network/ODNMClearButton.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

ODNMClearButton::ODNMClearButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("network-inspector-clear"));
    setText(QStringLiteral("✕ clear"));
    setFont(ODFont::mono(10));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize ODNMClearButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 20)), int(std::ceil(metrics.height() + 6))};
}

void ODNMClearButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    TextLine::draw(painter, QRectF(rect()), text(), font(), ODColor::teal, Qt::AlignCenter);
    painter.strokePath(ContinuousShape::capsule(box), QPen(ODColor::withOpacity(ODColor::teal, 0.3), 1));
}

} // namespace kestrov
