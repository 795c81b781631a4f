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

MotionClock::~MotionClock()
{
    if (m_carrier)
        m_carrier->m_riders.removeOne(this);
    for (MotionClock* rider : std::as_const(m_riders))
        rider->m_carrier = nullptr;
}

MotionClock& MotionClock::transitions()
{
    static MotionClock clock(16);
    return clock;
}

MotionClock& MotionClock::breathing()
{
    static MotionClock& clock = []() -> MotionClock& {
        static MotionClock breathing(40);
        breathing.rideOn(transitions());
        return breathing;
    }();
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
    runTimerAsNeeded();
}

void MotionClock::rideOn(MotionClock& carrier)
{
    if (m_carrier == &carrier || &carrier == this)
        return;
    if (m_carrier)
        m_carrier->m_riders.removeOne(this);
    m_carrier = &carrier;
    carrier.m_riders.append(this);
    runTimerAsNeeded();
}

void MotionClock::runTimerAsNeeded()
{
    const bool wasActive = m_timer.isActive();
    const bool needed = !m_listeners.isEmpty() && !m_held && !isCarried();
    if (needed && !wasActive)
        m_timer.start();
    else if (!needed && wasActive)
        m_timer.stop();
    if (m_timer.isActive() != wasActive) {
        for (MotionClock* rider : std::as_const(m_riders))
            rider->runTimerAsNeeded();
    }
}

void MotionClock::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    runTimerAsNeeded();
    if (held)
        tickNow();
}

void MotionClock::unsubscribe(QObject* receiver)
{
    if (auto watch = m_watches.find(receiver); watch != m_watches.end()) {
        disconnect(*watch);
        m_watches.erase(watch);
    }
    m_listeners.remove(receiver);
    runTimerAsNeeded();
}

void MotionClock::tickNow()
{
    m_lastTickAt = now();
    m_hasTicked = true;
    // A listener may leave, or make another leave, while the tick is delivered.
    const QList<const QObject*> receivers = m_listeners.keys();
    for (const QObject* receiver : receivers) {
        if (auto listener = m_listeners.constFind(receiver); listener != m_listeners.cend()) {
            const std::function<void()> onTick = *listener;
            onTick();
        }
    }
    tickRiders();
}

// A rider is ticked once its interval has nearly passed, so that its pace, rounded to the carrier's frames,
// stays its own on average.
void MotionClock::tickRiders()
{
    if (!m_timer.isActive())
        return;
    const qint64 at = now();
    for (MotionClock* rider : std::as_const(m_riders)) {
        if (rider->m_listeners.isEmpty() || rider->m_held)
            continue;
        if (!rider->m_hasTicked || at - rider->m_lastTickAt >= rider->interval() - interval() / 2)
            rider->tickNow();
    }
}

} // namespace kestrov
