#include "design/controls/ODSwitch.h"

#include "design/controls/ControlPaint.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal knobSize = 15;
constexpr qreal knobInset = 2;

QColor blend(const QColor& from, const QColor& to, double t)
{
    auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

} // namespace

ODSwitch::ODSwitch(bool isOn, QWidget* parent)
    : ODControl(parent)
    , m_knob(isOn ? 1 : 0)
{
    setCheckable(true);
    setChecked(isOn);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::toggled, this, &ODSwitch::slide);
}

double ODSwitch::knobPosition() const
{
    return std::clamp(m_knob.value(MotionClock::now()), 0.0, 1.0);
}

QColor ODSwitch::trackColor(double position)
{
    // The off track is the track token a little stronger than elsewhere (withOpacity only ever lowers it).
    QColor off = ODColor::track;
    off.setAlphaF(std::min(1.0f, off.alphaF() * 1.4f));
    return blend(off, ODColor::withOpacity(ODColor::teal, 0.5), position);
}

void ODSwitch::slide(bool on)
{
    m_knob.setTarget(on ? 1 : 0, Motion::easeInOut(0.2), MotionClock::now());
    MotionClock::transitions().subscribe(this, [this] {
        update();
        if (!m_knob.isMoving(MotionClock::now()))
            MotionClock::transitions().unsubscribe(this);
    });
    update();
}

void ODSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double position = knobPosition();
    const QRectF track(0, 0, 34, 19);
    const QPainterPath shape = ContinuousShape::capsule(track);
    painter.fillPath(shape, trackColor(position));
    const qreal travel = track.width() - 2 * knobInset - knobSize;
    const QRectF knob(knobInset + travel * position, (track.height() - knobSize) / 2, knobSize, knobSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ODColor::text);
    painter.drawEllipse(knob);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, shape);
}

} // namespace kestrov
