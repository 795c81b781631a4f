#include "screens/forecast/ForecastAvailabilityStrip.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

using namespace ForecastFigures;

namespace {

constexpr int stripHeight = 44;
constexpr qreal legendGap = 6;
constexpr qreal labelDrop = 4;

struct LegendEntry {
    Tone tone;
    const char* label;
};
constexpr LegendEntry legend[]{
    {Tone::free, "Free"}, {Tone::busy, "Partially busy"}, {Tone::contention, "Fully occupied"}};

QColor barColor(Tone tone, const OrivTheme& theme)
{
    return ODColor::withOpacity(color(tone, theme), stripOpacity(tone));
}

} // namespace

ForecastAvailabilityStrip::ForecastAvailabilityStrip(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(stripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ForecastAvailabilityStrip::setBuckets(const QList<AvailabilityBucket>& buckets)
{
    m_buckets = buckets;
    m_labels = hourLabels(buckets);
    update();
}

qreal ForecastAvailabilityStrip::legendHeight() const
{
    return QFontMetricsF(OrivTheme::velmarDanth().typography.cardMeta).height();
}

// The bars and their hours take what the legend leaves.
StripGeometry ForecastAvailabilityStrip::geometry() const
{
    return stripGeometry(width(), height() - legendGap - legendHeight(), m_buckets.size());
}

void ForecastAvailabilityStrip::paintEvent(QPaintEvent*)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    const StripGeometry g = geometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal barTop = (g.barHeight - g.drawnBarHeight) / 2;
    for (qsizetype i = 0; i < m_buckets.size(); ++i) {
        const QRectF bar(i * (g.cellWidth + bucketSpacing), barTop, g.cellWidth, g.drawnBarHeight);
        painter.setBrush(barColor(stripTone(m_buckets[i].busyFraction), theme));
        painter.drawPath(ContinuousShape::roundedRect(bar, 2));
    }

    const QFont& meta = theme.typography.cardMeta;
    const QFontMetricsF metrics(meta);
    painter.setFont(meta);
    painter.setPen(theme.palette.inkTertiary);
    for (const HourLabel& label : std::as_const(m_labels)) {
        const QRectF frame(label.bucket * (g.cellWidth + bucketSpacing), g.barHeight + labelDrop, g.labelWidth,
                           metrics.height());
        painter.drawText(frame, Qt::AlignLeft | Qt::AlignTop, label.text);
    }

    // The legend, centred under the strip.
    qreal legendWidth = 0;
    for (const LegendEntry& entry : legend)
        legendWidth += 12 + 5 + metrics.horizontalAdvance(QLatin1StringView(entry.label));
    legendWidth += 14 * (std::size(legend) - 1);
    qreal x = (width() - legendWidth) / 2;
    const qreal top = height() - metrics.height();
    for (const LegendEntry& entry : legend) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(barColor(entry.tone, theme));
        painter.drawPath(ContinuousShape::roundedRect(QRectF(x, top + (metrics.height() - 8) / 2, 12, 8), 2));
        x += 12 + 5;
        painter.setPen(theme.palette.inkTertiary);
        const QString text = QLatin1StringView(entry.label);
        painter.drawText(QRectF(x, top, metrics.horizontalAdvance(text) + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text) + 14;
    }
}

} // namespace kestrov
