#include "screens/alerts/ODAlertJumpButton.h"

#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/alerts/ODAlertCapsule.h"

#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal padX = 10;
constexpr qreal padY = 2;

ODAlertCapsuleValue look(const QString& label, bool down)
{
    return {label,
            ODAlertJumpButton::labelFont(),
            down ? ODColor::withOpacity(ODColor::teal, 0.65) : ODColor::teal,
            Qt::transparent,
            ODColor::withOpacity(ODColor::teal, 0.35),
            padX,
            padY};
}

} // namespace

ODAlertJumpButton::ODAlertJumpButton(QWidget* parent)
    : ODControl(parent)
{
    setObjectName(QStringLiteral("alert-jump"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont ODAlertJumpButton::labelFont()
{
    return ODFont::mono(9.5);
}

QSize ODAlertJumpButton::naturalSize(const QString& label)
{
    return ODAlertCapsule::naturalSize(look(label, false));
}

void ODAlertJumpButton::setJump(const ODAlertJump& jump)
{
    if (jump == m_jump)
        return;
    m_jump = jump;
    setText(jump.label);
    setAccessibleName(jump.label);
    setToolTip(PlainToolTip::from(jump.label));
    updateGeometry();
    update();
}

QSize ODAlertJumpButton::sizeHint() const
{
    return naturalSize(m_jump.label);
}

bool ODAlertJumpButton::hitButton(const QPoint& pos) const
{
    return ContinuousShape::capsule(QRectF(rect())).contains(pos);
}

void ODAlertJumpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ODAlertCapsule::paint(painter, QRectF(rect()), look(m_jump.label, isDown()));
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, ContinuousShape::capsule(QRectF(rect())));
}

} // namespace kestrov
