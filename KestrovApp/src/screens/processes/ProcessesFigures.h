#pragma once

#include "design/controls/ODChip.h"
#include "model/ProcessStat.h"
#include "store/ViewerRole.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One page of the process table as the pager shows it.
struct ODProcessPage {
    qsizetype count = 0; // processes that pass the filter
    qint64 pageCount = 1; // at least 1, also for an empty list
    qint64 index = 0; // the stored page clamped to the pages there are
    QList<ProcessStat> rows; // at most ODProcessesFigures::pageSize

    bool showsPager() const { return pageCount >= 2; }
    bool canGoBack() const { return index > 0; }
    bool canGoForward() const { return index < pageCount - 1; }
    // The page a pager button stores, counted from the clamped index.
    qint64 previous() const { return std::max<qint64>(index - 1, 0); }
    qint64 next() const { return std::min(index + 1, pageCount - 1); }
    // "21–40 of 57" and "page 2 / 3".
    QString rangeText() const;
    QString pageText() const;

    bool operator==(const ODProcessPage&) const = default;
};

// One chip of the kind filter: no kind is "all".
struct ODProcessKindChip {
    std::optional<ProcessKind> kind;
    ODChipValue value;

    bool operator==(const ODProcessKindChip&) const = default;
};

// Which of the store's termination actions a request goes through.
enum class ODTerminationPath { general, own };

// What the processes screen shows of a snapshot's process table, worked out without widgets.
namespace ODProcessesFigures {

inline constexpr qint64 pageSize = 20;

// The kinds at least one process has, in the order of ProcessKind's cases.
QList<ProcessKind> kindsPresent(const QList<ProcessStat>& processes);
// The processes of `filter` (all without one), in the snapshot's order.
QList<ProcessStat> filtered(const QList<ProcessStat>& processes, std::optional<ProcessKind> filter);
// The page of `rows` the stored page asks for; a stored page past the end shows the last page and one below 0
// the first, without the stored value changing.
ODProcessPage page(const QList<ProcessStat>& rows, qint64 storedPage);

QColor kindTint(ProcessKind kind);
// "all" first, then one chip per kind present, each on when it is the filter.
QList<ODProcessKindChip> chips(const QList<ProcessKind>& kinds, std::optional<ProcessKind> filter);

// A process is the viewer's own when its owner is exactly the monitored user name (case and blanks count); a
// superuser's requests all take the general path.
ODTerminationPath terminationPath(const ProcessStat& process, bool isSuperuser, const QString& monitorUsername);

// The line under the table: what a request sends and whose processes the viewer may end.
QString footer(bool isSuperuser, ViewerRole role);

} // namespace ODProcessesFigures

} // namespace kestrov
