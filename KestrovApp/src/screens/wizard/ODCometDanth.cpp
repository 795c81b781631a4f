#include "screens/wizard/ODCometDanth.h"

#include "design/motion/Motion.h"
#include "design/motion/MotionClock.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <array>

namespace kestrov {

ODCometDanth::ODCometDanth(QWidget& host, std::function<void()> onFrame)
    : QObject(&host)
    , m_host(host)
    , m_onFrame(std::move(onFrame))
{
    host.installEventFilter(this);
    sync();
}

qreal ODCometDanth::phase(qint64 elapsedMs)
{
    // The phases in turn; the last leg goes from the closing 1.0 back to the opening one, a rest.
    static constexpr std::array<qreal, 3> phases{1.0, widest, 1.0};
    static const Motion leg = Motion::easeInOut(phaseMs / 1000.0);
    const qint64 elapsed = std::max<qint64>(elapsedMs, 0);
    const qint64 index = (elapsed / phaseMs) % qint64(phases.size());
    const qreal from = phases.at(std::size_t(index));
    const qreal to = phases.at(std::size_t((index + 1) % qint64(phases.size())));
    return from + (to - from) * leg.progress(double(elapsed % phaseMs) / phaseMs);
}

qreal ODCometDanth::opacity(qreal phase)
{
    return std::clamp(2.1 - phase, 0.0, 1.0);
}

void ODCometDanth::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    sync();
}

qreal ODCometDanth::scale(qint64 now) const
{
    return m_breathing ? phase(now - m_startedAt) : 1.0;
}

bool ODCometDanth::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_host && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        sync();
    return QObject::eventFilter(watched, event);
}

void ODCometDanth::sync()
{
    const bool breathe = m_enabled && m_host.isVisible();
    if (breathe == m_breathing)
        return;
    m_breathing = breathe;
    MotionClock& clock = MotionClock::breathing();
    if (breathe) {
        m_startedAt = MotionClock::now();
        clock.subscribe(this, m_onFrame);
    } else {
        clock.unsubscribe(this);
    }
    if (m_onFrame)
        m_onFrame();
}

} // namespace kestrov
