#include "detectors/IngestionVolumeTracker.h"

#include "design/settings/Preferences.h"
#include "text/NumberText.h"

#include <limits>

namespace kestrov {

namespace {

constexpr double bytesPerMB = 1'048'576;

double megabytes(qint64 bytes)
{
    return static_cast<double>(bytes) / bytesPerMB;
}

} // namespace

IngestionVolumeTracker::IngestionVolumeTracker(LabEventSink publish, const Preferences& preferences, Clock clock)
    : m_publish(std::move(publish))
    , m_preferences(preferences)
    , m_clock(std::move(clock))
{
}

// Bytes that arrive during the cool-down keep adding up; the first call after it publishes them all.
void IngestionVolumeTracker::record(const QString& server, qint64 bytes)
{
    if (bytes < 1)
        return;
    ServerCounter& counter = m_counters[server];
    const qint64 added = std::min(bytes, std::numeric_limits<qint64>::max() - counter.totalBytesEver);
    counter.bytesSinceLastMilestone += added;
    counter.totalBytesEver += added;
    const QDateTime now = m_clock();
    if (counter.bytesSinceLastMilestone < thresholdBytes())
        return;
    if (counter.lastMilestoneAt && secondsBetween(*counter.lastMilestoneAt, now) < cooldownSeconds())
        return;
    const qint64 covered = std::exchange(counter.bytesSinceLastMilestone, 0);
    counter.lastMilestoneAt = now;
    ++counter.milestoneCount;
    publishMilestone(server, counter, covered);
}

qint64 IngestionVolumeTracker::thresholdBytes() const
{
    const qint64 stored = m_preferences.value(QLatin1StringView(PreferenceKey::labStoryThresholdBytes)).toLongLong();
    return stored > 0 ? stored : defaultThresholdBytes;
}

double IngestionVolumeTracker::cooldownSeconds() const
{
    const double stored = m_preferences.value(QLatin1StringView(PreferenceKey::labStoryMinCooldown)).toDouble();
    return stored > 0 ? stored : defaultCooldownSeconds;
}

void IngestionVolumeTracker::publishMilestone(const QString& server, const ServerCounter& counter, qint64 coveredBytes)
{
    LabDanthEvent event;
    event.id = QUuid::createUuid();
    event.kind = LabDanthEventKind::snapshotMilestone;
    event.severity = LabDanthSeverity::info;
    event.serverName = server;
    event.timestamp = *counter.lastMilestoneAt;
    event.title = QStringLiteral("Lab snapshot \u00B7 ") + server;
    event.summary = QStringLiteral("%1 MB of telemetry from %2 since the last snapshot. Total %3 MB ingested.")
                        .arg(fixedDecimalText(megabytes(coveredBytes), 1), server,
                             fixedDecimalText(megabytes(counter.totalBytesEver), 1));
    event.context = {
        {QStringLiteral("bytesCoveredMB"), LabDanthEventValue::fromDouble(megabytes(coveredBytes))},
        {QStringLiteral("bytesTotalMB"), LabDanthEventValue::fromDouble(megabytes(counter.totalBytesEver))},
        {QStringLiteral("milestoneIndex"), LabDanthEventValue::fromInt(counter.milestoneCount)},
        {QStringLiteral("thresholdMB"), LabDanthEventValue::fromDouble(megabytes(thresholdBytes()))},
    };
    m_publish(event);
}

} // namespace kestrov
