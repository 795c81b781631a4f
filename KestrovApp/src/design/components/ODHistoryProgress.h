#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODPaintedWidget.h"

namespace kestrov {

// Stands where a trend chart goes while the store's history window fills: a status line, a thin bar of how full
// the window is and a counter with the time left, centred in the chart's height.
class ODHistoryProgress : public ODPaintedWidget {
    Q_OBJECT

public:
    // A full window of samples, one taken every secondsPerSample.
    static constexpr qint64 windowSamples = 240;
    static constexpr qint64 secondsPerSample = 2;
    static constexpr qreal barWidth = 210;
    static constexpr qreal barHeight = 5;

    explicit ODHistoryProgress(qint64 sampleCount = 0, qreal height = 130, QWidget* parent = nullptr);

    qint64 sampleCount() const { return m_sampleCount; }
    // The bar moves to the new share over 0.35 s.
    void setSampleCount(qint64 sampleCount);

    // "gathering history…" before the second sample, then "building the window…".
    static QString statusText(qint64 sampleCount);
    // The time left until the window is full: "~88s to a full window", "~2m to a full window", "window full".
    static QString etaText(qint64 sampleCount);
    // "12 / 240 samples · ~8m to a full window".
    static QString counterText(qint64 sampleCount);
    // How wide the fill of a bar `width` wide is at `share` (0 to 1, or more) of a full window: nothing at no
    // share, else at least 3 pixels and at most the whole bar.
    static qreal fillWidth(double share, qreal width);

    // Where the bar lies in a widget of `size`.
    QRectF barRect(QSizeF size) const;

    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    static double shareOf(qint64 sampleCount);

    qint64 m_sampleCount;
    qreal m_height;
    AnimatedValue m_share;
};

} // namespace kestrov
