#include "screens/processes/ODProcessSpinner.h"

#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

ODProcessSpinner::ODProcessSpinner(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool ODProcessSpinner::isTurning() const
{
    return MotionClock::transitions().isSubscribed(this);
}

void ODProcessSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 1.5;
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QColor track = ODColor::textData;
    track.setAlphaF(0.18f);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(ring);
    // Qt counts angles in 1/16 degree, counter-clockwise; the arc turns clockwise once a second.
    const int turn = int((MotionClock::now() % 1000) * 360 / 1000);
    painter.setPen(QPen(ODColor::textData, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, (90 - turn) * 16, -100 * 16);
}

void ODProcessSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    MotionClock::transitions().subscribe(this, [this] { update(); });
}

void ODProcessSpinner::hideEvent(QHideEvent* event)
{
    MotionClock::transitions().unsubscribe(this);
    QWidget::hideEvent(event);
}

} // namespace kestrov
