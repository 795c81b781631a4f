#include "screens/dashboard/ODDashGlowChart.h"

#include "design/paint/Glow.h"
#include "design/tokens/ODColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal lineWidth = 1.8;
constexpr qreal dotSize = 6;
constexpr qreal glowRadius = 5;

} // namespace

ODDashGlowChart::ODDashGlowChart(QWidget* parent)
    : ODValueView({}, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

double ODDashGlowChart::peak(const QList<double>& series)
{
    double largest = 1;
    for (const double v : series) {
        if (std::isfinite(v))
            largest = std::max(largest, v);
    }
    return largest;
}

QList<QPointF> ODDashGlowChart::points(const QList<double>& series, const QSizeF& size)
{
    const double top = peak(series);
    const auto steps = double(std::max<qsizetype>(series.size() - 1, 1));
    QList<QPointF> placed;
    placed.reserve(series.size());
    for (qsizetype i = 0; i < series.size(); ++i) {
        const double v = std::isfinite(series[i]) ? std::clamp(series[i] / top, 0.0, 1.0) : 0.0;
        placed.append({size.width() * double(i) / steps, size.height() * (1 - v)});
    }
    return placed;
}

void ODDashGlowChart::paint(QPainter& painter, const QRectF& box, const Value& value)
{
    QList<QPointF> placed = points(value.series, box.size());
    if (placed.isEmpty())
        return;
    for (QPointF& point : placed)
        point += box.topLeft();
    QPainterPath line(placed.first());
    for (qsizetype i = 1; i < placed.size(); ++i)
        line.lineTo(placed[i]);
    QPainterPath area = line;
    area.lineTo(placed.last().x(), box.bottom());
    area.lineTo(placed.first().x(), box.bottom());
    area.closeSubpath();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fade(box.topLeft(), box.bottomLeft());
    fade.setColorAt(0, ODColor::withOpacity(value.tint, 0.28));
    fade.setColorAt(1, ODColor::withOpacity(value.tint, 0.02));
    painter.fillPath(area, fade);

    QPen pen(value.tint, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPathStroker stroker(pen);
    Glow::drawPath(painter, stroker.createStroke(line), ODColor::withOpacity(value.tint, 0.55), glowRadius);
    painter.strokePath(line, pen);

    QPainterPath dot;
    dot.addEllipse(placed.last(), dotSize / 2, dotSize / 2);
    Glow::drawPath(painter, dot, ODColor::withOpacity(value.tint, 0.9), glowRadius);
    painter.fillPath(dot, value.tint);
    painter.restore();
}

void ODDashGlowChart::paintComponent(QPainter& painter, const QRectF& box) const
{
    paint(painter, box, m_value);
}

} // namespace kestrov
