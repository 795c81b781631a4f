#pragma once

#include "forecast/ForecastConfig.h"
#include "forecast/ForecastResult.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

struct OrivTheme;

// What the forecast screen shows of one forecast, as texts and tones; the painters only place them.
namespace ForecastFigures {

enum class Tone { free, busy, contention, unknown };
QColor color(Tone tone, const OrivTheme& theme);

struct StatChip {
    QString label;
    QString value;
    Tone tone;
    bool operator==(const StatChip&) const = default;
};

struct Banner {
    Tone tone;
    QString icon;
    QString headline;
    QString detail;
    QList<StatChip> chips;
    bool operator==(const Banner&) const = default;
};
// `now` decides whether a window opens now (green) or later (amber).
Banner banner(const ForecastResult& forecast, const QDateTime& now);

// A bucket's colour: free below a quarter busy, partly busy below three quarters, else fully occupied.
Tone stripTone(double busyFraction);
// The strip's bars are drawn translucent: 0.7 for free, 0.75 otherwise.
double stripOpacity(Tone tone);

struct StripGeometry {
    qreal cellWidth;
    qreal barHeight; // the row the bars stand in
    qreal drawnBarHeight; // never under 8
    qreal labelWidth; // six cells and their gaps
};
inline constexpr qreal bucketSpacing = 1.5;
StripGeometry stripGeometry(qreal width, qreal height, qsizetype buckets, qreal spacing = bucketSpacing);

struct HourLabel {
    qsizetype bucket;
    QString text;
    bool operator==(const HourLabel&) const = default;
};
// Every sixth bucket's start, from the first.
QList<HourLabel> hourLabels(const QList<AvailabilityBucket>& buckets);

struct GPURow {
    QString title; // "node1  GPU 0"
    QString gpuName;
    bool reportedETA; // the check mark
    QString status;
    QString timeToFree;
    Tone tone; // the bar and the time to free
    bool estimated; // "est." under the time
    bool operator==(const GPURow&) const = default;
};
GPURow gpuRow(const GPUForecast& forecast);

// The contention warning's body while jobs are queued.
std::optional<QString> queueWarning(qint64 queueDepth, qint64 busyCount);
QString footnote(const ForecastConfig& config);
QString noGPUsText();

} // namespace ForecastFigures

} // namespace kestrov
