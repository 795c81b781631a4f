#pragma once

#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"

#include <QtGlobal>

namespace kestrov::test {

// The design's transitions on a time line the test moves: frames are delivered only by step(). Puts the real time
// line back, and motion unreduced, when it goes.
class MotionTime {
public:
    MotionTime()
    {
        MotionClock::setTimeSource([this] { return m_now; });
    }
    ~MotionTime()
    {
        MotionClock::setTimeSource({});
        ReducedMotion::set(false);
    }
    MotionTime(const MotionTime&) = delete;
    MotionTime& operator=(const MotionTime&) = delete;

    qint64 now() const { return m_now; }
    // Moves the time line on by `ms` without a frame: what a figure reads then is what its next frame would draw.
    void advance(qint64 ms) { m_now += ms; }
    // Moves the time line on by `ms` and delivers one frame.
    void step(qint64 ms)
    {
        advance(ms);
        MotionClock::transitions().tickNow();
    }

private:
    qint64 m_now = 8'000'000;
};

} // namespace kestrov::test
