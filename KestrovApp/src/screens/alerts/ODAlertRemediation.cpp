#include "screens/alerts/ODAlertRemediation.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace kestrov::ODAlertRemediation {

using namespace Qt::StringLiterals;

namespace {

struct Row {
    QStringList keywords;
    ODAlertHint hint;
};

// Tried in order: the first row with a keyword in the text wins, so SSH beats temperature.
const std::array<Row, 8>& rows()
{
    static const std::array<Row, 8> table{{
        {{u"ssh"_s, u"brute"_s},
         {u"shield.lefthalf.filled"_s,
          u"Repeated SSH attempts detected. Review source IPs in the network map and consider tightening firewall "
          u"rules or adding a fail2ban-style throttle."_s}},
        {{u"stall"_s},
         {u"pause.circle"_s,
          u"The run looks stalled. Check GPU utilization and the log tail \u2014 if throughput has flatlined, "
          u"restarting from the last checkpoint is usually fastest."_s}},
        {{u"disk"_s, u"storage"_s, u"space"_s},
         {u"externaldrive.badge.exclamationmark"_s,
          u"Disk space is tight. Clear old checkpoints/logs or expand storage before the collector or an active run "
          u"hits a hard failure."_s}},
        {{u"temp"_s, u"thermal"_s, u"hot"_s},
         {u"thermometer.high"_s,
          u"Elevated temperature reported. Check airflow/cooling on the affected server and consider throttling or "
          u"pausing workloads until it stabilizes."_s}},
        {{u"power"_s},
         {u"bolt.trianglebadge.exclamationmark"_s,
          u"Power draw is outside the expected range. Verify PSU/breaker headroom, especially with multiple GPUs "
          u"under load at once."_s}},
        {{u"memory"_s, u"oom"_s, u"vram"_s},
         {u"memorychip"_s,
          u"Memory pressure detected. Reduce batch size, check for a leak across steps, or restart the process if "
          u"usage keeps climbing."_s}},
        {{u"process"_s, u"pid"_s},
         {u"terminal"_s,
          u"Investigate the flagged process before terminating it \u2014 confirm it isn't an expected job running "
          u"under a different name."_s}},
        {{u"network"_s, u"connection"_s, u"offline"_s, u"unreachable"_s},
         {u"wifi.exclamationmark"_s,
          u"Connectivity issue reported. Check the server's network path and confirm the collector agent's "
          u"heartbeat is current."_s}},
    }};
    return table;
}

ODAlertHint severityHint(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::info:
        break;
    case AlertSeverity::warning:
        return {u"exclamationmark.circle"_s,
                u"Warning severity \u2014 keep an eye on this and escalate if the condition persists or repeats."_s};
    case AlertSeverity::critical:
        return {u"exclamationmark.triangle.fill"_s,
                u"Critical severity \u2014 this needs attention now. Confirm whether any active run is affected "
                u"before it cascades."_s};
    }
    return {u"info.circle"_s, u"Informational \u2014 no action required unless this pattern starts repeating."_s};
}

} // namespace

QString haystack(const KestrovAlert& alert)
{
    return (alert.title + u' ' + alert.message).toLower();
}

ODAlertHint hint(const KestrovAlert& alert)
{
    const QString text = haystack(alert);
    for (const Row& row : rows()) {
        if (std::ranges::any_of(row.keywords, [&](const QString& keyword) { return text.contains(keyword); }))
            return row.hint;
    }
    return severityHint(alert.severity);
}

} // namespace kestrov::ODAlertRemediation
