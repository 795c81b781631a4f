#include "screens/alerts/AlertDetailFigures.h"

#include "design/format/ODFmt.h"
#include "json/UUIDText.h"
#include "screens/alerts/AlertSeverityStyle.h"

#include <algorithm>

namespace kestrov::AlertDetailFigures {

namespace {

bool bothEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a && b && *a == *b;
}

} // namespace

QList<ODAlertRelatedEntry> relatedEntries(const KestrovAlert& alert, const AppSnapshot& snapshot, const QDateTime& now)
{
    QList<ODAlertRelatedEntry> entries;
    for (const KestrovAlert& other : snapshot.alerts) {
        if (other.id == alert.id)
            continue;
        if (!bothEqual(alert.serverName, other.serverName) && !bothEqual(alert.runName, other.runName))
            continue;
        entries.append({QStringLiteral("alert-") + uuidText(other.id),
                        other.timestamp,
                        QStringLiteral("alert"),
                        other.title,
                        other.message,
                        AlertSeverityStyle::color(other.severity),
                        {}});
    }
    if (alert.serverName) {
        for (const LabEvent& event : snapshot.labEvents) {
            if (event.serverName != *alert.serverName)
                continue;
            entries.append({QStringLiteral("event-") + event.id,
                            event.timestamp,
                            event.category,
                            event.title,
                            event.message,
                            AlertSeverityStyle::color(event.severity),
                            {}});
        }
    }
    std::ranges::stable_sort(
        entries, [](const ODAlertRelatedEntry& a, const ODAlertRelatedEntry& b) { return a.timestamp > b.timestamp; });
    if (entries.size() > relatedLimit)
        entries.resize(relatedLimit);
    for (ODAlertRelatedEntry& entry : entries)
        entry.age = ODFmt::ago(entry.timestamp, now);
    return entries;
}

QList<ODAlertFact> facts(const KestrovAlert& alert, const QDateTime& now)
{
    const QString dash = ODFmt::dash.toString();
    return {
        {QStringLiteral("severity"), AlertSeverityStyle::word(alert.severity)},
        {QStringLiteral("fired"),
         ODFmt::ago(alert.timestamp, now) + QStringLiteral(" · ") + ODFmt::dayClock(alert.timestamp)},
        {QStringLiteral("server"), alert.serverName.value_or(dash)},
        {QStringLiteral("run"), alert.runName.value_or(dash)},
    };
}

ODAlertDetailFigures make(const KestrovAlert& alert, const AppSnapshot& snapshot, const QDateTime& now)
{
    return {AlertSeverityStyle::word(alert.severity),
            AlertSeverityStyle::color(alert.severity),
            alert.title,
            ODFmt::dayClock(alert.timestamp),
            odAlertJumpAction(alert),
            alert.message,
            facts(alert, now),
            ODAlertRemediation::hint(alert),
            relatedEntries(alert, snapshot, now)};
}

} // namespace kestrov::AlertDetailFigures
