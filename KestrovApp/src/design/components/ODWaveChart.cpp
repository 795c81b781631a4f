#include "design/components/ODWaveChart.h"

#include "design/format/ODFmt.h"
#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov {

namespace {

constexpr double flatSpan = 1e-6;

bool isPoint(const QPointF& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

} // namespace

ODWaveChart::ODWaveChart(QWidget* parent)
    : ODWaveChart(Value(), parent)
{
}

ODWaveChart::ODWaveChart(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
    , m_to(normalizedSeries(m_value.series, m_value.range))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    reachBeyondFrame();
}

QList<double> ODWaveChart::normalizedSeries(const QList<double>& series,
                                            const std::optional<std::pair<double, double>>& range)
{
    if (!range)
        return ODFmt::normalized(series);
    const double lo = range->first;
    const double span = range->second - lo;
    QList<double> scaled;
    scaled.reserve(series.size());
    for (double v : series) {
        if (!(span > flatSpan))
            scaled.append(std::isfinite(v) ? 0.5 : std::numeric_limits<double>::quiet_NaN());
        else
            scaled.append((v - lo) / span);
    }
    return scaled;
}

QList<QPointF> ODWaveChart::wavePoints(const QList<double>& normalized, QSizeF size)
{
    const qsizetype n = normalized.size();
    if (n < 2)
        return {};
    QList<QPointF> points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        points.append(QPointF(size.width() / double(n - 1) * double(i), size.height() * (1 - normalized[i])));
    return points;
}

QPainterPath ODWaveChart::linePath(const QList<QPointF>& points)
{
    QPainterPath path;
    bool drawing = false;
    for (const QPointF& point : points) {
        if (!isPoint(point)) {
            drawing = false;
            continue;
        }
        if (drawing)
            path.lineTo(point);
        else
            path.moveTo(point);
        drawing = true;
    }
    return path;
}

QPainterPath ODWaveChart::areaPath(const QList<QPointF>& points, QSizeF size)
{
    if (points.size() < 2 || !std::all_of(points.begin(), points.end(), isPoint))
        return {};
    QPainterPath path = linePath(points);
    path.lineTo(points.back().x(), size.height());
    path.lineTo(points.front().x(), size.height());
    path.closeSubpath();
    return path;
}

QSize ODWaveChart::sizeHint() const
{
    return QSize(240, 130);
}

void ODWaveChart::valueChanged()
{
    const qint64 now = MotionClock::now();
    QList<double> next = normalizedSeries(m_value.series, m_value.range);
    m_from = next.size() == m_to.size() ? shownValues() : next;
    m_to = std::move(next);
    reachBeyondFrame();
    m_progress.jumpTo(0);
    m_progress.setTarget(1, m_motion, now);
    if (m_progress.isMoving(now))
        follow([this](qint64 at) { return m_progress.isMoving(at); });
}

void ODWaveChart::resizeEvent(QResizeEvent* event)
{
    ODValueView::resizeEvent(event);
    reachBeyondFrame();
}

void ODWaveChart::reachBeyondFrame()
{
    double highest = 1;
    double lowest = 0;
    for (const QList<double>* values : {&m_from, &m_to}) {
        for (double v : *values) {
            if (std::isfinite(v)) {
                highest = std::max(highest, v);
                lowest = std::min(lowest, v);
            }
        }
    }
    const qreal line = std::isfinite(m_value.lineWidth) ? std::clamp<qreal>(m_value.lineWidth, 0, 100) / 2 : 0;
    const qreal h = height();
    const int above = int(std::ceil(std::min(highest - 1, 2.0) * h + line));
    const int below = int(std::ceil(std::min(-lowest, 2.0) * h + line));
    const int side = int(std::ceil(line));
    setOverhang(QMargins(side, above, side, below));
}

QList<double> ODWaveChart::shownValues() const
{
    const double progress = m_progress.value(MotionClock::now());
    if (progress >= 1 || m_from.size() != m_to.size())
        return m_to;
    QList<double> shown;
    shown.reserve(m_to.size());
    for (qsizetype i = 0; i < m_to.size(); ++i)
        shown.append(m_from[i] + (m_to[i] - m_from[i]) * progress);
    return shown;
}

void ODWaveChart::paintComponent(QPainter& painter, const QRectF& box) const
{
    paintNormalized(painter, box, shownValues(), m_value);
}

void ODWaveChart::paintNormalized(QPainter& painter,
                                  const QRectF& box,
                                  const QList<double>& normalized,
                                  const Value& value)
{
    const QList<QPointF> points = wavePoints(normalized, box.size());
    if (points.isEmpty())
        return;
    painter.save();
    painter.translate(box.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    if (value.fillOpacity > 0) {
        painter.fillPath(areaPath(points, box.size()), ODColor::withOpacity(value.tint, value.fillOpacity));
    }
    QPen pen(value.tint, value.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    if (value.dashed && value.lineWidth > 0) {
        // Qt measures dashes in line widths; the design's are 4 pixels on, 4 off.
        pen.setDashPattern({4 / value.lineWidth, 4 / value.lineWidth});
    }
    painter.strokePath(linePath(points), pen);
    painter.restore();
}

} // namespace kestrov
