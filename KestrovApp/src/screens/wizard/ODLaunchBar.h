#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODPaintedWidget.h"

namespace kestrov {

// The staged launch's progress bar: a track, a teal-to-violet fill at least 14 wide with a glowing comet at its
// head, and the percentage under its trailing end. The fill glides to each new value unless told to jump.
class ODLaunchBar : public ODPaintedWidget {
    Q_OBJECT

public:
    static constexpr qreal barHeight = 12;

    explicit ODLaunchBar(QWidget* parent = nullptr);

    void setProgress(double progress, bool glide);
    double progress() const { return m_progress.target(); }

    // The fill's width in a bar `width` wide: none at or below 0, all above 1, never under 14.
    static qreal fillWidth(double progress, qreal width);
    static qreal cometX(double progress, qreal width);
    // The whole percent reached, cut towards zero: "55%".
    static QString percentText(double progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    AnimatedValue m_progress{0};
};

} // namespace kestrov
