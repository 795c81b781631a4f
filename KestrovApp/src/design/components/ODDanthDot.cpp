#include "design/components/ODDanthDot.h"

#include "design/motion/Motion.h"
#include "design/motion/MotionClock.h"

#include <cmath>

namespace kestrov {

namespace {

constexpr qint64 breathMs = 1100;
constexpr qreal dimmest = 0.7;

// The clock of the dots that breathe whatever the motion preference says, at the breathing clock's pace.
MotionClock& unheldBreathing()
{
    static MotionClock& clock = []() -> MotionClock& {
        static MotionClock unheld(MotionClock::breathing().interval());
        unheld.rideOn(MotionClock::transitions());
        return unheld;
    }();
    return clock;
}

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

MotionClock& ODDanthDot::clock() const
{
    return m_always ? unheldBreathing() : MotionClock::breathing();
}

void ODDanthDot::setBreathesAlways(bool always)
{
    if (always == m_always)
        return;
    const bool breathing = isVisible();
    if (breathing)
        clock().unsubscribe(this);
    m_always = always;
    if (breathing)
        clock().subscribe(this, [this] { breathe(); });
    repaintPicture();
}

int ODDanthDot::shownLevel() const
{
    if (!isVisible() || clock().isHeld())
        return 0;
    return int(std::lround((1 - breathingOpacity(MotionClock::now() - m_shownAt)) / breathStep));
}

qreal ODDanthDot::pictureOpacity() const
{
    return 1 - shownLevel() * breathStep;
}

// Every repaint of the dot repaints whatever lies behind it too, so a frame that would change it by less than a
// step is left out: the slow ends of each breath take a few frames instead of one per tick.
void ODDanthDot::breathe()
{
    const int level = shownLevel();
    if (level == m_levelDrawn)
        return;
    m_levelDrawn = level;
    repaintPicture();
}

void ODDanthDot::showEvent(QShowEvent* event)
{
    ODDot::showEvent(event);
    m_shownAt = MotionClock::now();
    m_levelDrawn = 0;
    clock().subscribe(this, [this] { breathe(); });
}

void ODDanthDot::hideEvent(QHideEvent* event)
{
    clock().unsubscribe(this);
    ODDot::hideEvent(event);
}

} // namespace kestrov
