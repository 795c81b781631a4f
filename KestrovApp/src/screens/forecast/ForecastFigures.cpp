#include "screens/forecast/ForecastFigures.h"

#include "design/tokens/OrivTheme.h"
#include "forecast/ForecastEngine.h"

#include <cmath>

namespace kestrov::ForecastFigures {

namespace {

QString plural(qint64 count, const char* noun)
{
    return QString::number(count) + u' ' + QLatin1StringView(noun) + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QColor color(Tone tone, const OrivTheme& theme)
{
    switch (tone) {
    case Tone::free:
        return theme.palette.success;
    case Tone::busy:
        return theme.palette.warning;
    case Tone::contention:
        return theme.palette.danger;
    case Tone::unknown:
        break;
    }
    return theme.palette.inkTertiary;
}

Banner banner(const ForecastResult& forecast, const QDateTime& now)
{
    const LaunchRecommendation& recommendation = forecast.recommendation;
    Banner banner{
        Tone::unknown, QStringLiteral("questionmark.circle"), recommendation.headline, recommendation.detail, {}};
    if (const auto* window = std::get_if<LaunchRecommendation::WindowAvailable>(&recommendation.kind)) {
        const bool openNow = now.msecsTo(window->at) < 1000;
        banner.tone = openNow ? Tone::free : Tone::busy;
        banner.icon = openNow ? QStringLiteral("bolt.fill") : QStringLiteral("clock.arrow.circlepath");
    } else if (std::holds_alternative<LaunchRecommendation::AllBusyQueued>(recommendation.kind)) {
        banner.tone = Tone::contention;
        banner.icon = QStringLiteral("exclamationmark.triangle.fill");
    }
    const QString total = u'/' + QString::number(forecast.totalGPUs);
    banner.chips
        = {{QStringLiteral("FREE"), QString::number(forecast.freeNow) + total, Tone::free},
           {QStringLiteral("BUSY"), QString::number(forecast.totalGPUs - forecast.freeNow) + total, Tone::busy}};
    if (forecast.queueDepth >= 1)
        banner.chips.append({QStringLiteral("QUEUED"), QString::number(forecast.queueDepth), Tone::contention});
    return banner;
}

// The colour ramps free → partly busy → fully occupied and snaps at its midpoints.
Tone stripTone(double busyFraction)
{
    if (busyFraction <= 0.5)
        return 2 * busyFraction < 0.5 ? Tone::free : Tone::busy;
    return 2 * (busyFraction - 0.5) < 0.5 ? Tone::busy : Tone::contention;
}

double stripOpacity(Tone tone)
{
    return tone == Tone::free ? 0.7 : 0.75;
}

StripGeometry stripGeometry(qreal width, qreal height, qsizetype buckets, qreal spacing)
{
    const qreal n = static_cast<qreal>(buckets);
    const qreal cell = (width - spacing * std::max(n - 1, qreal(1))) / std::max(n, qreal(1));
    const qreal bar = height - 18;
    return {cell, bar, std::max(bar, qreal(8)), 6 * cell + 5 * spacing};
}

QList<HourLabel> hourLabels(const QList<AvailabilityBucket>& buckets)
{
    QList<HourLabel> labels;
    for (qsizetype i = 0; i < buckets.size(); i += 6)
        labels.append({i, ForecastEngine::formatWallTime(buckets[i].bucketStart)});
    return labels;
}

GPURow gpuRow(const GPUForecast& forecast)
{
    GPURow row{forecast.serverName + QStringLiteral("  GPU ") + QString::number(forecast.gpuIndex),
               forecast.gpuName,
               forecast.etaIsReal,
               QStringLiteral("Available now"),
               QStringLiteral("Free"),
               Tone::free,
               false};
    if (!forecast.isBusy())
        return row;
    row.status = QStringLiteral("Free at ")
        + (forecast.projectedFreeAt ? ForecastEngine::formatWallTime(*forecast.projectedFreeAt)
                                    : QStringLiteral("Now"));
    row.timeToFree = u'~' + ForecastEngine::formatDuration(*forecast.secondsToFree);
    row.tone = Tone::busy;
    row.estimated = !forecast.etaIsReal;
    return row;
}

std::optional<QString> queueWarning(qint64 queueDepth, qint64 busyCount)
{
    if (queueDepth < 1)
        return std::nullopt;
    return plural(busyCount, "GPU") + QStringLiteral(" occupied + ") + plural(queueDepth, "job")
        + QStringLiteral(" waiting. New launches will queue immediately.");
}

QString footnote(const ForecastConfig& config)
{
    return QStringLiteral("ETAs marked \u2713 are reported by the job; others are estimated from the ")
        + QString::number(static_cast<qint64>(std::floor(config.avgJobSeconds / 3600)))
        + QStringLiteral("-hour average job length.");
}

QString noGPUsText()
{
    return QStringLiteral("No GPU data \u2014 connect a server first.");
}

} // namespace kestrov::ForecastFigures
