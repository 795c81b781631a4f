#pragma once

#include "fairshare/FairShareEntry.h"
#include "fairshare/FairnessMetrics.h"
#include "insight/FSUserAggregate.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One two-line figure of a roster card.
struct MetricChipValue {
    QString value;
    QString label;
    QColor tint;
    bool operator==(const MetricChipValue&) const = default;
};

// What a roster card shows of one user.
struct StudentRosterFigures {
    QString username;
    QString activity;
    QColor avatarTint;
    QString avatarSymbol;
    std::optional<QColor> statusDot; // green while signed in, yellow with processes, else none
    QList<MetricChipValue> chips; // VRAM, CPU, RAM, each only above 0
    std::optional<QString> jobs; // "1 job", "3 jobs"
    QString lastSeen; // the last-login line, or "—"
    bool operator==(const StudentRosterFigures&) const = default;
};

// One bar of the fair-share ranking.
struct FairShareBarFigures {
    int rank = 0;
    QString username;
    double gpuHours7d = 0;
    double totalHours = 0;
    double equalShare = 0;
    double maxHours = 0;
    bool overShare = false; // strictly above 1.25 × the equal share
    double fraction = 0; // of the full width, 0 to 1
    std::optional<double> marker; // the equal share's place, when 0 < r ≤ 1
    QString rankText; // "#1"
    QColor rankColor;
    QString hoursText; // "3.25h"
    QColor barColor;
    QColor hoursColor;
    bool operator==(const FairShareBarFigures&) const = default;

    // The bar's width in a track `width` wide: never narrower than 2.
    qreal barWidth(qreal width) const;
};

// The inequity banner.
struct InequityBand {
    QColor color;
    QString symbol;
    QString message;
    QString text; // "Inequity: 25%"
    bool operator==(const InequityBand&) const = default;
};

// What the fair-share leaderboard shows of the ledger.
struct FairShareLeaderboardFigures {
    bool ranked = false; // false: the empty state alone
    std::optional<InequityBand> banner; // only above 0
    QList<FairShareBarFigures> bars;
    QString updated; // "Updated 2h ago"
    bool operator==(const FairShareLeaderboardFigures&) const = default;
};

namespace StudentCardFigures {

StudentRosterFigures roster(const FSUserAggregate& user);
// The first rule that holds: GPU memory or training work, processes, logins, else nothing visible.
QString activity(const FSUserAggregate& user);

std::optional<InequityBand> band(double inequity);
FairShareLeaderboardFigures
leaderboard(const FairnessMetrics& metrics, const QList<FairShareEntry>& entries, const QDateTime& now);

} // namespace StudentCardFigures

// The age of `date` at `now`: "just now" under a minute (and for any later date), then "12m ago", "3h ago",
// "2d ago"; a count beyond 64 bits is written as the largest 64-bit integer.
QString relativeDateString(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace kestrov
