#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>

namespace kestrov {

// The frames of the interface's animations. A clock ticks at a fixed interval only while someone listens, and
// every listener reads the same time line, so that many animations share one timer and move in step. Main
// thread only.
class MotionClock : public QObject {
    Q_OBJECT

public:
    explicit MotionClock(int intervalMs, QObject* parent = nullptr);
    ~MotionClock() override;

    // About 60 frames a second, for changes that move a figure to a new value.
    static MotionClock& transitions();
    // 25 frames a second, for the breathing status dots.
    static MotionClock& breathing();

    // Milliseconds on the monotonic time line every animation reads.
    static qint64 now();
    // Replaces that time line (tests); an empty function restores the real one.
    static void setTimeSource(std::function<qint64()> source);

    int interval() const { return m_timer.interval(); }
    // Whether the listeners are being ticked, by this clock's timer or by the clock it rides on.
    bool isTicking() const { return m_timer.isActive() || (isCarried() && !m_listeners.isEmpty() && !m_held); }

    // While `carrier` ticks on its timer, this clock's listeners are told on the carrier's ticks, no more often
    // than this clock's own interval, and this clock's timer rests: every repaint of a frame costs a pass over
    // the window, so a breathing dot that moves while a figure glides is drawn in the glide's frames rather than
    // in frames of its own. Once the carrier stops, this clock's timer takes over again.
    void rideOn(MotionClock& carrier);

    // A held clock does not tick; its listeners stay, get one last tick to draw themselves still, and tick again
    // once it is let go.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

    // Calls `onTick` on every tick until unsubscribe() or until `receiver` is destroyed. A second subscription
    // of the same receiver replaces the first.
    void subscribe(QObject* receiver, std::function<void()> onTick);
    void unsubscribe(QObject* receiver);
    bool isSubscribed(const QObject* receiver) const { return m_listeners.contains(receiver); }

    // Delivers one tick at once (tests).
    void tickNow();

private:
    bool isCarried() const { return m_carrier && m_carrier->m_timer.isActive(); }
    // Runs the timer while there are listeners to tick and neither holding nor a carrier stands in its way.
    void runTimerAsNeeded();
    void tickRiders();

    QTimer m_timer;
    bool m_held = false;
    MotionClock* m_carrier = nullptr;
    QList<MotionClock*> m_riders;
    qint64 m_lastTickAt = 0;
    bool m_hasTicked = false;
    QHash<const QObject*, std::function<void()>> m_listeners;
    QHash<const QObject*, QMetaObject::Connection> m_watches;
};

} // namespace kestrov
