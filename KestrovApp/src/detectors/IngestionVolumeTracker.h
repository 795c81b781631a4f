#pragma once

#include "detectors/LabEventSink.h"
#include "time/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace kestrov {

class Preferences;

// Counts the bytes of telemetry each server's agent sent and publishes a snapshot milestone, for the
// lab story, each time a server has sent enough since its last milestone, at most once per cool-down.
// The threshold and the cool-down are read from the preferences at every call. Counters start at zero
// with the process. Main thread.
class IngestionVolumeTracker {
public:
    static constexpr qint64 defaultThresholdBytes = 26'214'400; // 25 MiB
    static constexpr double defaultCooldownSeconds = 600;

    IngestionVolumeTracker(LabEventSink publish, const Preferences& preferences, Clock clock = systemClock());

    // One decoded agent export of `bytes` from `server`; nothing below 1 byte counts.
    void record(const QString& server, qint64 bytes);

private:
    struct ServerCounter {
        qint64 bytesSinceLastMilestone = 0;
        qint64 totalBytesEver = 0;
        std::optional<QDateTime> lastMilestoneAt; // none: never
        qint64 milestoneCount = 0;
    };

    qint64 thresholdBytes() const;
    double cooldownSeconds() const;
    void publishMilestone(const QString& server, const ServerCounter& counter, qint64 coveredBytes);

    LabEventSink m_publish;
    const Preferences& m_preferences;
    Clock m_clock;
    QHash<QString, ServerCounter> m_counters;
};

} // namespace kestrov
