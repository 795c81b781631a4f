#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODValueView.h"

#include <QColor>

namespace kestrov {

// The value ODBar is drawn from: a share from 0 to 1.
struct ODBarValue {
    double fraction = 0;
    QColor tint;
    qreal height = 4;
    bool operator==(const ODBarValue&) const = default;
};

// A capsule track as wide as offered, filled from the left by its share. A share of nothing still shows a sliver
// (0.006 of the width), one above 1 a full bar; a share that is no number shows the track alone. Changes of the
// share move over the motion given to setMotion() (none by default), from the share shown at that moment.
class ODBar : public ODValueView<ODBarValue> {
    Q_OBJECT

public:
    using Value = ODBarValue;

    explicit ODBar(QWidget* parent = nullptr);
    explicit ODBar(Value value, QWidget* parent = nullptr);

    void setMotion(const Motion& motion) { m_motion = motion; }

    // The share of the width the fill covers: min(max(f, 0.006), 1); NaN for a share that is no number.
    static double shownFraction(double fraction);
    // Draws a bar in `rect`: the track in `track`, the fill over `fraction` (already clamped) in `fill`.
    static void paint(QPainter& painter, const QRectF& rect, double fraction, const QBrush& fill, const QBrush& track);

    QSize sizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    Motion m_motion;
    AnimatedValue m_shown;
};

} // namespace kestrov
