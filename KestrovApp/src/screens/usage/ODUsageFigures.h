#pragma once

#include "design/components/ODRunStatCell.h"
#include "model/AppSnapshot.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

class ODStudentDirectory;

// The one-word state of a student card and its colour.
struct ODUsageState {
    QString label;
    QColor color;
    bool operator==(const ODUsageState&) const = default;
};

// The command a card shows: the one running now, else the last one run.
struct ODUsageCommand {
    QString text;
    bool running = false;
    bool operator==(const ODUsageCommand&) const = default;
};

// Everything one student card draws, made from its entry, the screen's GPU scale, the directory and the moment.
struct ODUsageCardFigures {
    QString username;
    QString title; // the full name, else the user name
    std::optional<QString> usernameLine; // the user name under a full name
    std::optional<QString> seenLabel; // the last-seen reading's short label
    QColor seenColor;
    std::optional<QString> loginText; // ×12 logins
    ODUsageState state;
    bool hasTelemetry = false;
    QString gpuMemoryText; // 12.3 GB
    double gpuMemoryGB = 0; // what the bar eases to, 0 for no finite figure
    double barFraction = 0; // 0.006 to 1
    QList<ODRunStatCell> cells; // PROC, TRAIN, CPU, RAM, LOGINS
    std::optional<ConnectionSource> source;
    std::optional<ODUsageCommand> command;
    std::optional<QString> lastSeenText; // the condensed last login
    QString toolTip;

    bool operator==(const ODUsageCardFigures&) const = default;
};

// What the Usage Insights screen derives from the snapshot and history it is handed. A figure that is no finite
// number counts as 0 for sorting, scales, states and colours, and reads "—".
namespace ODUsageFigures {

inline constexpr double minimumCeilingGB = 8;
inline constexpr double barSliver = 0.006;

// Every entry of every usage summary, largest GPU memory first; equal ones keep the summaries' order. A user reported
// by two servers is listed twice.
QList<StudentUsage> students(const AppSnapshot& snapshot);
// The summary generated last; the first of equal ones.
std::optional<UsageSummary> latestSummary(const AppSnapshot& snapshot);
// The full scale of every GPU-memory bar: the largest of 8 GB, the largest GPU and the largest user.
double gpuMemCeiling(const AppSnapshot& snapshot, const QList<StudentUsage>& students);
// Each user's GPU memory over the history, oldest first, from the first entry of that user in each sample.
QHash<QString, QList<double>> gpuMemHistoryByUsername(const QList<AppSnapshot>& history);
// The snapshot's processes by exact owner, in the snapshot's order.
QHash<QString, QList<ProcessStat>> processesByUsername(const AppSnapshot& snapshot);
// The first listed entry of `username`, when one is chosen and listed.
std::optional<StudentUsage> detailStudent(const QList<StudentUsage>& students, const std::optional<QString>& username);
// The cards' identities: the user names, a repeated one told apart as "name#2", "name#3".
QList<QString> cardKeys(const QList<StudentUsage>& students);

// The advisor banner's eyebrow: ADVISOR READ · 7 DAYS.
QString advisorEyebrow(const UsageSummary& summary);

double finiteOrZero(double value);
ODUsageState derivedState(const StudentUsage& student, const QDateTime& now);
std::optional<ODUsageCommand> latestCommandLabel(const StudentUsage& student);
std::optional<ConnectionSource> primarySource(const StudentUsage& student);
bool hasTelemetry(const StudentUsage& student);
// The GPU bar's drawn share: GPU memory over the ceiling, between a sliver and a full bar.
double barFraction(double gpuMemoryGB, double ceiling);
QList<ODRunStatCell> statCells(const StudentUsage& student);
// "%.1f" of a figure, "—" when it is no finite number.
QString oneDecimal(double value);

ODUsageCardFigures
card(const StudentUsage& student, double ceiling, const QDateTime& now, const ODStudentDirectory& directory);

} // namespace ODUsageFigures

} // namespace kestrov
