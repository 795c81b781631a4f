#pragma once

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrov {

// The base of the painted components. A component draws itself from its value into a picture that it keeps until
// its size, its device pixel ratio, the accent theme or its value changes, so that repainting whatever lies
// behind it (the backdrop's frames) only copies pixels. A component far larger than any window (a panel as tall as
// a queue of thousands of rows, seen through a scrolling stage) keeps only the band around the part it was last
// asked to paint, so that it never holds or fills a picture of its whole size.
//
// A component may draw beyond the rectangle the layout gives it (a dot's glow, a ring's stroke centred on its
// outline): that overhang is drawn by a companion widget beside it, under it in the stacking order and
// transparent to the pointer, which follows it around. The layout sees only the component's own size.
class ODPaintedWidget : public QWidget {
    Q_OBJECT

public:
    explicit ODPaintedWidget(QWidget* parent = nullptr);
    ~ODPaintedWidget() override;

    // Where the drawing lands in the parent's coordinates: the geometry grown by the overhang.
    QRect paintedGeometry() const;

protected:
    // Draws the component with its layout rectangle at `box` (inside the larger picture when it overhangs).
    virtual void paintComponent(QPainter& painter, const QRectF& box) const = 0;
    // The opacity the picture is laid down with; a change needs only repaintPicture().
    virtual qreal pictureOpacity() const { return 1; }

    // Drops the picture and schedules a repaint: call whenever the value changes.
    void refresh();
    // Schedules a repaint of the kept picture.
    void repaintPicture();
    void setOverhang(const QMargins& margins);
    // Redraws on every frame of MotionClock::transitions() while `moving(now)` holds, and once more when it stops.
    // Where `damage` is given, it says what a frame at `now` changes on screen since the frame before, in this
    // widget's coordinates: only that is drawn again and repainted, and a frame that moves nothing by a device pixel
    // is skipped, so a glide costs frames only as often as it visibly moves. Such a component's paintComponent()
    // then draws under the clip of the damage: it may narrow the painter's clip, never replace it.
    void follow(std::function<bool(qint64)> moving, std::function<QRegion(qint64)> damage = {});

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class ODOverhang;

    void paintPicture(QPainter& painter, const QRegion& damaged);
    void syncOverhang();
    bool overhangs() const;

    QMargins m_overhang;
    QPointer<QWidget> m_companion;
    QImage m_picture;
    QRect m_pictureRect; // the part of the drawing the picture holds, in the painter's coordinates
    QSize m_pictureSize; // the size of the whole drawing it was made for
    bool m_stale = true;
    QRegion m_staleParts; // drawn again at the next paint, where the rest of the picture still holds
    QString m_pictureTheme;
};

} // namespace kestrov
