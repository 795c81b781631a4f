#pragma once

#include "time/Clock.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <array>

namespace kestrov {

class Preferences;

// The backdrop of the main window and the detail sheets: a dark canvas on which three large, soft colour glows
// drift, at most 12 frames a second. Content is laid out on it as its children; it takes no input of its own,
// so clicks reach whatever lies in front. The drift stops while the preference "reduceMotion" is on and while
// the backdrop is off screen (hidden, or its window minimised).
//
// A frame is drawn once into a kept picture, and only when a glow has moved far enough to change a pixel; a
// repaint of a child in front (a breathing dot, a gliding bar) copies only the damaged part of that picture.
class ODBackground : public QWidget {
    Q_OBJECT

public:
    // One glow at one instant: its centre and radius in logical pixels from the top-left corner.
    struct Blob {
        QPointF centre;
        qreal radius = 0;
        QColor color;
        bool operator==(const Blob&) const = default;
    };

    static constexpr int maxFramesPerSecond = 12;

    // `intensity` scales the glows' opacity: 1.15 behind the main window, 1 behind sheets.
    explicit ODBackground(const Preferences& preferences, qreal intensity = 1.0, QWidget* parent = nullptr);

    qreal intensity() const { return m_intensity; }
    bool isDrifting() const { return m_frames.isActive(); }
    // The frames drawn so far, each a fresh drawing of the glows; repaints that copy the kept one do not count.
    int framesDrawn() const { return m_framesDrawn; }
    // Where the glows stand (tests): the time line is seconds since 1 January 2001, 00:00 UTC.
    void setClock(Clock clock);

    // The three glows at `seconds` on that time line over a drawing area of `size`.
    static std::array<Blob, 3> blobs(double seconds, QSizeF size);
    // The seconds of `moment` on that time line.
    static double referenceSeconds(const QDateTime& moment);
    // Draws one frame: the canvas colour over `area`, then the glows at `seconds`, screen-blended.
    static void paintFrame(QPainter& painter, const QRectF& area, double seconds, qreal intensity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followPreference(bool reduceMotion);
    // Runs the drift while motion is allowed and the backdrop is on screen, stops it otherwise.
    void schedule();
    void watchWindow();
    void nextFrame();
    // Draws the glows at m_seconds into m_frame, `full` device pixels large.
    void drawFrame(QSize full, qreal devicePixelRatio);
    // Fills m_frame from m_small, each small pixel becoming a block of full ones.
    void stretch();

    qreal m_intensity;
    Clock m_clock = systemClock();
    QTimer m_frames;
    bool m_reduceMotion = false;
    // Shown and not minimised: Qt tells a minimised window's widgets with hide events, visible as they stay.
    bool m_onScreen = false;
    QPointer<QWidget> m_watchedWindow;
    bool m_frameStale = true;
    int m_framesDrawn = 0;
    // The moment the glows are drawn at; it stands still while motion is reduced.
    double m_seconds = 0;
    // The glows at the last drawn frame. A tick whose glows have moved less than a colour step from there draws
    // nothing: the glows are so soft that one takes seconds to change any pixel, and every frame repaints the
    // whole window with all that lies in front of the backdrop.
    std::array<Blob, 3> m_drawn{};
    // The glows change so gently across the window that a quarter-resolution drawing, stretched, is the same
    // picture at a sixteenth of the cost. Both are made once per frame and kept; the stretch copies pixels by
    // hand on this thread, where Qt's scaling would cost more and wake its pool of threads.
    QImage m_small;
    QImage m_frame;
    QList<int> m_columnSource;
};

} // namespace kestrov
