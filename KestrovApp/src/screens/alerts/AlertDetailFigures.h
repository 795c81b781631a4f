#pragma once

#include "model/AppSnapshot.h"
#include "screens/alerts/ODAlertJump.h"
#include "screens/alerts/ODAlertRemediation.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kestrov {

// One row of the related-events card: another alert or a lab event of the same server or run.
struct ODAlertRelatedEntry {
    QString id; // "alert-<UUID in upper case>" or "event-<event id>"
    QDateTime timestamp;
    QString kindLabel; // "alert", or the lab event's category
    QString title;
    QString detail; // the message
    QColor tint; // by severity
    QString age; // the timestamp's age at the time the figures were made
    bool operator==(const ODAlertRelatedEntry&) const = default;
};

using ODAlertFact = std::pair<QString, QString>;

// The alert detail sheet of one alert, worked out without widgets.
struct ODAlertDetailFigures {
    QString severityWord; // "Info", "Warning", "Critical"
    QColor tint; // the severity's colour
    QString title;
    QString time; // "MMM d, HH:mm"
    std::optional<ODAlertJump> jump;
    QString message;
    QList<ODAlertFact> facts;
    ODAlertHint hint;
    QList<ODAlertRelatedEntry> related;
    bool operator==(const ODAlertDetailFigures&) const = default;
};

namespace AlertDetailFigures {

inline constexpr qsizetype relatedLimit = 6;

// Other alerts sharing the alert's server name or run name (each only when both have one), then the lab events of
// the alert's server (only when it names one), compared exactly; newest first, alerts before events at the same
// time, at most relatedLimit. The alert itself is never among them.
QList<ODAlertRelatedEntry> relatedEntries(const KestrovAlert& alert, const AppSnapshot& snapshot, const QDateTime& now);
// severity, fired (age · day and time), server and run, the last two "—" when absent.
QList<ODAlertFact> facts(const KestrovAlert& alert, const QDateTime& now);
ODAlertDetailFigures make(const KestrovAlert& alert, const AppSnapshot& snapshot, const QDateTime& now);

} // namespace AlertDetailFigures

} // namespace kestrov
