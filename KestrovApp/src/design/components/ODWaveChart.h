#pragma once

#include "design/motion/AnimatedValue.h"
#include "design/paint/ODValueView.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <optional>
#include <utility>

namespace kestrov {

// The value ODWaveChart is drawn from.
struct ODWaveChartValue {
    QList<double> series; // oldest first, drawn left to right
    QColor tint;
    double fillOpacity = 0; // of the area under the line; 0 or less draws none
    qreal lineWidth = 1.5;
    bool dashed = false;
    std::optional<std::pair<double, double>> range = {}; // fixed low and high ends; else the series' own
    bool operator==(const ODWaveChartValue&) const = default;
};

// The one line chart: the series as a polyline across the whole width, optionally with a translucent area under
// it and dashed; no axes, labels or grid. Values outside a fixed range are drawn beyond the frame. A value that is
// no finite number leaves a gap in the line, and a series with such a gap draws no area. Given a motion
// (setMotion), a new series of the same length moves each point from where it was shown.
class ODWaveChart : public ODValueView<ODWaveChartValue> {
    Q_OBJECT

public:
    using Value = ODWaveChartValue;

    explicit ODWaveChart(QWidget* parent = nullptr);
    explicit ODWaveChart(Value value, QWidget* parent = nullptr);

    void setMotion(const Motion& motion) { m_motion = motion; }

    // The series mapped to 0...1: by the fixed range (unclamped) or by the series' own lowest and highest values;
    // a span of at most 1e-6 puts every value at 0.5.
    static QList<double> normalizedSeries(const QList<double>& series,
                                          const std::optional<std::pair<double, double>>& range);
    // Point i at x = w / (n - 1) × i and y = h × (1 − vᵢ); no points for fewer than 2 values.
    static QList<QPointF> wavePoints(const QList<double>& normalized, QSizeF size);
    // Straight segments through the points; a point that is no number breaks the line.
    static QPainterPath linePath(const QList<QPointF>& points);
    // The line closed down to the bottom edge; empty when the line has a gap.
    static QPainterPath areaPath(const QList<QPointF>& points, QSizeF size);
    // Draws already normalised values in `box` with the look of `value` (tint, area, line, dashes): the chart's
    // own drawing, for a view that paints a chart inside a larger picture.
    static void
    paintNormalized(QPainter& painter, const QRectF& box, const QList<double>& normalized, const Value& value);

    QSize sizeHint() const override;

protected:
    void valueChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    // Lets the drawing reach past the frame as far as the values and the line's width do (up to two heights).
    void reachBeyondFrame();
    // The normalised values shown now: between the last ones and the new ones while a move runs.
    QList<double> shownValues() const;

    Motion m_motion;
    QList<double> m_from;
    QList<double> m_to;
    AnimatedValue m_progress{1};
};

} // namespace kestrov
