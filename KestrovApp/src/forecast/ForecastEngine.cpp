#include "forecast/ForecastEngine.h"

#include "text/CheckedNumber.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov {

namespace {

// About 31,700 years: far enough for any real ETA, near enough for a date to stay valid.
constexpr double farthestOffsetMs = 1e15;

// `now` moved by `seconds`, in whole milliseconds; an offset beyond any real one is held at the farthest.
QDateTime later(const QDateTime& now, double seconds)
{
    const double ms = std::clamp(std::round(seconds * 1000), -farthestOffsetMs, farthestOffsetMs);
    return now.addMSecs(checkedInt64(ms, 0));
}

bool occupiesAGPU(RunStatus status)
{
    return status == RunStatus::warmingUp || status == RunStatus::running || status == RunStatus::stalled;
}

GPUForecast forecastFor(const ServerSummary& server,
                        qsizetype position,
                        const TrainingRun* run,
                        const ForecastConfig& config,
                        const QDateTime& now)
{
    GPUForecast gpu{.id = server.name + QStringLiteral("/GPU") + QString::number(position),
                    .serverName = server.name,
                    .gpuIndex = position,
                    .gpuName = server.gpus[position].name};
    if (!run)
        return gpu;
    if (run->etaSeconds && *run->etaSeconds > 0) {
        gpu.secondsToFree = *run->etaSeconds;
        gpu.etaIsReal = true;
    } else {
        const double elapsed = std::max(0.0, secondsBetween(run->startedAt, now));
        gpu.secondsToFree = std::max(0.0, config.avgJobSeconds - elapsed);
    }
    gpu.projectedFreeAt = later(now, *gpu.secondsToFree);
    return gpu;
}

QList<GPUForecast> gpuForecasts(const AppSnapshot& snapshot, const ForecastConfig& config, const QDateTime& now)
{
    QList<GPUForecast> forecasts;
    for (const ServerSummary& server : snapshot.servers) {
        if (server.state != ServerConnectionState::connected)
            continue;
        QList<const TrainingRun*> runs;
        for (const TrainingRun& run : snapshot.runs) {
            if (occupiesAGPU(run.status) && run.serverName == server.name)
                runs.append(&run);
        }
        std::ranges::stable_sort(runs, {}, [](const TrainingRun* run) { return run->startedAt; });
        for (qsizetype i = 0; i < server.gpus.size(); ++i)
            forecasts.append(forecastFor(server, i, i < runs.size() ? runs[i] : nullptr, config, now));
    }
    return forecasts;
}

QList<AvailabilityBucket> strip(const QList<GPUForecast>& gpus, const ForecastConfig& config, const QDateTime& now)
{
    const qsizetype count = std::max<qint64>(config.stripBuckets, 0);
    const double length = config.horizonSeconds / double(count);
    const double lab = double(std::max<qsizetype>(gpus.size(), 1));
    QList<double> busy(count, 0.0);
    for (const GPUForecast& gpu : gpus) {
        if (!gpu.secondsToFree)
            continue;
        const double untilFree = *gpu.secondsToFree;
        for (qsizetype b = 0; b < count; ++b) {
            const double start = length * double(b);
            if (untilFree <= start)
                break;
            const double end = length * double(b + 1);
            busy[b] += ((std::min(untilFree, end) - start) / length) / lab;
        }
    }
    QList<AvailabilityBucket> buckets;
    buckets.reserve(count);
    for (qsizetype b = 0; b < count; ++b) {
        buckets.append({.id = b,
                        .bucketStart = later(now, length * double(b)),
                        .bucketEnd = later(now, length * double(b + 1)),
                        .busyFraction = std::min(busy[b], 1.0)});
    }
    return buckets;
}

LaunchRecommendation recommendation(const ForecastResult& result, const QDateTime& now)
{
    if (result.totalGPUs == 0)
        return {LaunchRecommendation::NoGPUsKnown{}, QStringLiteral("No GPU data available"),
                QStringLiteral("Connect a server to see availability forecasts.")};
    if (result.freeNow > 0)
        return {LaunchRecommendation::WindowAvailable{result.freeNow, now},
                QString::number(result.freeNow)
                    + (result.freeNow == 1 ? QStringLiteral(" GPU") : QStringLiteral(" GPUs"))
                    + QStringLiteral(" free right now"),
                QStringLiteral("Launch immediately for the best availability.")};

    const GPUForecast* earliest = nullptr;
    for (const GPUForecast& gpu : result.gpuForecasts) {
        if (gpu.secondsToFree && (!earliest || *gpu.secondsToFree < *earliest->secondsToFree))
            earliest = &gpu;
    }
    if (earliest) {
        const QString queued = result.queueDepth > 0
            ? QString::number(result.queueDepth) + QStringLiteral(" job(s) already queued.")
            : QString();
        return {LaunchRecommendation::WindowAvailable{1, *earliest->projectedFreeAt},
                QStringLiteral("Best window: 1 GPU free ") + ForecastEngine::formatWallTime(*earliest->projectedFreeAt),
                QStringLiteral("First slot opens in ~") + ForecastEngine::formatDuration(*earliest->secondsToFree)
                    + QStringLiteral(". ") + queued};
    }
    return {LaunchRecommendation::AllBusyQueued{}, QStringLiteral("All GPUs busy — contention high"),
            QString::number(result.busyNow) + QStringLiteral(" GPUs occupied. ") + QString::number(result.queueDepth)
                + QStringLiteral(" job(s) in queue.")};
}

} // namespace

ForecastResult ForecastEngine::forecast(const AppSnapshot& snapshot, const ForecastConfig& config, const QDateTime& now)
{
    ForecastResult result;
    result.gpuForecasts = gpuForecasts(snapshot, config, now);
    result.totalGPUs = result.gpuForecasts.size();
    result.busyNow = std::ranges::count_if(result.gpuForecasts, &GPUForecast::isBusy);
    result.freeNow = result.totalGPUs - result.busyNow;
    result.queueDepth
        = std::ranges::count_if(snapshot.runs, [](const TrainingRun& run) { return run.status == RunStatus::queued; });
    result.availabilityStrip = strip(result.gpuForecasts, config, now);
    result.recommendation = recommendation(result, now);
    result.generatedAt = now;
    return result;
}

QString ForecastEngine::formatDuration(double seconds)
{
    if (!(seconds > 0))
        return QStringLiteral("now");
    const qint64 whole = checkedInt64(seconds, std::numeric_limits<qint64>::max());
    const qint64 hours = whole / 3600;
    const qint64 rest = whole % 3600;
    const qint64 minutes = rest / 60;
    if (whole < 3600)
        return QString::number(rest <= 59 ? 1 : minutes) + u'm';
    if (rest < 60)
        return QString::number(hours) + u'h';
    return QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) + u'm';
}

QString ForecastEngine::formatWallTime(const QDateTime& date)
{
    // Made on first use and kept, so a later change of the locale or time zone leaves the texts alone.
    static const QLocale locale = QLocale::system();
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return locale.toString(date.toTimeZone(zone), QStringLiteral("HH:mm"));
}

} // namespace kestrov
