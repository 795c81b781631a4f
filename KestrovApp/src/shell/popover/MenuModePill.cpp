#include "shell/popover/MenuModePill.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal paddingX = 12;
constexpr qreal paddingY = 7;

} // namespace

MenuModePill::MenuModePill(QWidget* parent)
    : ODControl(parent)
{
    setObjectName(QStringLiteral("popoverModePill"));
    setFont(MenuText::rowTitle());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MenuModePill::setLook(const QString& text, const QColor& status, bool hasServer)
{
    setText(text);
    m_status = status;
    setEnabled(hasServer);
    updateGeometry();
    update();
}

QSize MenuModePill::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * paddingX)),
            int(std::ceil(metrics.height() + 2 * paddingY))};
}

bool MenuModePill::hitButton(const QPoint& pos) const
{
    return ContinuousShape::capsule(QRectF(rect())).contains(pos);
}

void MenuModePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.65 : 1);
    const QRectF box(rect());
    const QPainterPath capsule = ContinuousShape::capsule(box);
    painter.fillPath(capsule, ODColor::withOpacity(SystemPalette::label, 0.08));
    painter.strokePath(ContinuousShape::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)),
                       QPen(ODColor::withOpacity(m_status, isEnabled() ? 0.28 : 0.1), 1));
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, capsule);
    TextLine::draw(painter, box, text(), font(), isEnabled() ? SystemPalette::label : SystemPalette::secondaryLabel,
                   Qt::AlignCenter);
}

} // namespace kestrov
