#include "design/components/ODDanthDot.h"

#include "design/motion/Motion.h"
#include "design/motion/MotionClock.h"

#include <cmath>

namespace kestrov {

namespace {

constexpr qint64 breathMs = 1100;
constexpr qreal dimmest = 0.7;

} // namespace

ODDanthDot::ODDanthDot(const QColor& color, qreal size, QWidget* parent)
    : ODDot({color, true, size}, parent)
{
}

qreal ODDanthDot::breathingOpacity(qint64 elapsedMs)
{
    static const Motion breath = Motion::easeInOut(breathMs / 1000.0);
    const qint64 elapsed = std::max<qint64>(elapsedMs, 0);
    const qreal progress = breath.progress(double(elapsed % breathMs) / breathMs);
    const bool fading = (elapsed / breathMs) % 2 == 0;
    const qreal dimmed = (1 - dimmest) * (fading ? progress : 1 - progress);
    return 1 - dimmed;
}

qreal ODDanthDot::pictureOpacity() const
{
    if (!isVisible() || MotionClock::breathing().isHeld())
        return 1;
    return breathingOpacity(MotionClock::now() - m_shownAt);
}

void ODDanthDot::showEvent(QShowEvent* event)
{
    ODDot::showEvent(event);
    m_shownAt = MotionClock::now();
    MotionClock::breathing().subscribe(this, [this] { repaintPicture(); });
}

void ODDanthDot::hideEvent(QHideEvent* event)
{
    MotionClock::breathing().unsubscribe(this);
    ODDot::hideEvent(event);
}

} // namespace kestrov
