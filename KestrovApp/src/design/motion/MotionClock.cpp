#include "design/motion/MotionClock.h"

#include <QElapsedTimer>

namespace kestrov {

namespace {

std::function<qint64()>& timeSource()
{
    static std::function<qint64()> source;
    return source;
}

qint64 monotonicMs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

MotionClock::MotionClock(int intervalMs, QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MotionClock::tickNow);
}

MotionClock& MotionClock::transitions()
{
    static MotionClock clock(16);
    return clock;
}

MotionClock& MotionClock::breathing()
{
    static MotionClock clock(40);
    return clock;
}

qint64 MotionClock::now()
{
    return timeSource() ? timeSource()() : monotonicMs();
}

void MotionClock::setTimeSource(std::function<qint64()> source)
{
    timeSource() = std::move(source);
}

void MotionClock::subscribe(QObject* receiver, std::function<void()> onTick)
{
    if (!receiver)
        return;
    if (!m_watches.contains(receiver)) {
        m_watches.insert(receiver,
                         connect(receiver, &QObject::destroyed, this, [this, receiver] { unsubscribe(receiver); }));
    }
    m_listeners.insert(receiver, std::move(onTick));
    if (!m_timer.isActive() && !m_held)
        m_timer.start();
}

void MotionClock::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (held) {
        m_timer.stop();
        tickNow();
    } else if (!m_listeners.isEmpty()) {
        m_timer.start();
    }
}

void MotionClock::unsubscribe(QObject* receiver)
{
    if (auto watch = m_watches.find(receiver); watch != m_watches.end()) {
        disconnect(*watch);
        m_watches.erase(watch);
    }
    m_listeners.remove(receiver);
    if (m_listeners.isEmpty())
        m_timer.stop();
}

void MotionClock::tickNow()
{
    // A listener may leave, or make another leave, while the tick is delivered.
    const QList<const QObject*> receivers = m_listeners.keys();
    for (const QObject* receiver : receivers) {
        if (auto listener = m_listeners.constFind(receiver); listener != m_listeners.cend()) {
            const std::function<void()> onTick = *listener;
            onTick();
        }
    }
}

} // namespace kestrov
