#pragma once

#include "design/components/ODDot.h"

namespace kestrov {

class MotionClock;

// A glowing status dot that breathes while it is shown: from opacity 1.0 down to 0.7 and back, 1.1 s each way
// on an ease-in-out curve, starting lit each time it appears. Every breathing dot runs on one shared clock,
// MotionClock::breathing(); while that clock is held (reduced motion) the dots stay lit.
class ODDanthDot : public ODDot {
    Q_OBJECT

public:
    explicit ODDanthDot(const QColor& color = {}, qreal size = 7, QWidget* parent = nullptr);

    // The opacity `elapsedMs` after the dot appeared.
    static qreal breathingOpacity(qint64 elapsedMs);
    // The breath is drawn in steps of this much opacity, each as large as the largest change between two of the
    // clock's frames (half-way down or up).
    static constexpr qreal breathStep = 0.3 / 16;

    // Keeps the dot breathing on a clock of its own that reduced motion does not hold (a critical alert's dot).
    void setBreathesAlways(bool always);
    bool breathesAlways() const { return m_always; }

protected:
    qreal pictureOpacity() const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    MotionClock& clock() const;
    // How many steps below lit the dot is drawn now.
    int shownLevel() const;
    void breathe();

    qint64 m_shownAt = 0;
    int m_levelDrawn = 0;
    bool m_always = false;
};

} // namespace kestrov
