#pragma once

#include "design/motion/AnimatedValue.h"

#include "design/controls/ODControl.h"

namespace kestrov {

// The on/off switch: a 34 × 19 track with a round knob. A click or Space flips it; whenever the state changes, by
// the user or through setChecked(), the knob slides to the other end and the track blends to the other colour
// over 0.2 s (whatever the reduced-motion preference says). Reports itself as a checkable button; give it an
// accessible name, since it shows no text.
class ODSwitch : public ODControl {
    Q_OBJECT

public:
    explicit ODSwitch(bool isOn = false, QWidget* parent = nullptr);

    // Where the knob is drawn now: 0 at the leading end (off), 1 at the trailing end (on).
    double knobPosition() const;

    // The track's fill at a knob position.
    static QColor trackColor(double position);

    QSize sizeHint() const override { return {34, 19}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void slide(bool on);

    AnimatedValue m_knob;
};

} // namespace kestrov
