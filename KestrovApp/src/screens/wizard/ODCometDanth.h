#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace kestrov {

// The launch comet's breathing: its scale swells from 1.0 to 1.45 and back, then rests a beat at 1.0, each leg
// 0.8 s on an ease-in-out curve, and it is drawn at opacity 2.1 − scale (full at rest, 0.65 at the widest). It
// breathes on the shared MotionClock::breathing() only while it is enabled and its host widget is shown; otherwise
// the comet stands still at its resting size and no clock ticks for it.
class ODCometDanth : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 phaseMs = 800;
    static constexpr qreal widest = 1.45;

    // `onFrame` runs on every tick while it breathes, and once when it stops, so the host can repaint.
    ODCometDanth(QWidget& host, std::function<void()> onFrame);

    // The scale `elapsedMs` after breathing began.
    static qreal phase(qint64 elapsedMs);
    static qreal opacity(qreal phase);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isBreathing() const { return m_breathing; }
    // The scale to draw at `now`: the resting 1.0 while it does not breathe.
    qreal scale(qint64 now) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    QWidget& m_host;
    std::function<void()> m_onFrame;
    bool m_enabled = true;
    bool m_breathing = false;
    qint64 m_startedAt = 0;
};

} // namespace kestrov
