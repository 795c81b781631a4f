#pragma once

#include "model/AppSnapshot.h"
#include "screens/alerts/ODAlertJump.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// One count pill of the alerts heading.
struct ODSeverityPill {
    QString text; // "<count> critical"
    QColor tint;
    QColor border;
    bool operator==(const ODSeverityPill&) const = default;
};

// One row of the alerts list, worked out without widgets.
struct ODAlertRowFigures {
    QUuid id;
    QString title;
    QString age; // at the time the figures were made
    QString message;
    QColor dot;
    bool pulses = false; // the breathing dot of a critical alert
    QColor outline;
    std::optional<QString> serverTag; // whenever the alert names a server, the empty name too
    std::optional<ODAlertJump> jump;
    QString toolTip; // "Open <title> detail"
    bool operator==(const ODAlertRowFigures&) const = default;
};

// The alerts section: three pills and one row per alert, newest first.
struct ODAlertsFigures {
    qsizetype critical = 0;
    qsizetype warning = 0;
    qsizetype info = 0;
    QList<ODSeverityPill> pills; // critical, warning, info
    QList<ODAlertRowFigures> rows;
    bool operator==(const ODAlertsFigures&) const = default;
};

namespace AlertsFigures {

// The snapshot's alerts, newest first; alerts of the same time keep their order. None is left out.
QList<KestrovAlert> sortedAlerts(const QList<KestrovAlert>& alerts);
ODAlertRowFigures row(const KestrovAlert& alert, const QDateTime& now);
ODAlertsFigures make(const AppSnapshot& snapshot, const QDateTime& now);
// The first alert of the snapshot with `id`, in snapshot order.
std::optional<KestrovAlert> alertWithID(const AppSnapshot& snapshot, const QUuid& id);

} // namespace AlertsFigures

} // namespace kestrov
