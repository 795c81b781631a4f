#include "screens/processes/ProcessesFigures.h"

#include "design/tokens/ODColor.h"

#include <algorithm>

namespace kestrov {

namespace {

QString decimal(qint64 value)
{
    return QString::number(value);
}

} // namespace

QString ODProcessPage::rangeText() const
{
    const qint64 first = index * ODProcessesFigures::pageSize + 1;
    const qint64 last = std::min<qint64>(count, (index + 1) * ODProcessesFigures::pageSize);
    return decimal(first) + u'\u2013' + decimal(last) + QStringLiteral(" of ") + decimal(count);
}

QString ODProcessPage::pageText() const
{
    return QStringLiteral("page ") + decimal(index + 1) + QStringLiteral(" / ") + decimal(pageCount);
}

namespace ODProcessesFigures {

QList<ProcessKind> kindsPresent(const QList<ProcessStat>& processes)
{
    QList<ProcessKind> kinds;
    for (const ProcessKind kind : allCases<ProcessKind>()) {
        if (std::ranges::any_of(processes, [kind](const ProcessStat& process) { return process.kind == kind; }))
            kinds.append(kind);
    }
    return kinds;
}

QList<ProcessStat> filtered(const QList<ProcessStat>& processes, std::optional<ProcessKind> filter)
{
    if (!filter)
        return processes;
    QList<ProcessStat> rows;
    std::ranges::copy_if(processes, std::back_inserter(rows),
                         [kind = *filter](const ProcessStat& process) { return process.kind == kind; });
    return rows;
}

ODProcessPage page(const QList<ProcessStat>& rows, qint64 storedPage)
{
    ODProcessPage page;
    page.count = rows.size();
    page.pageCount = page.count > 0 ? (page.count + pageSize - 1) / pageSize : 1;
    page.index = std::clamp<qint64>(storedPage, 0, page.pageCount - 1);
    page.rows = rows.mid(page.index * pageSize, pageSize);
    return page;
}

QColor kindTint(ProcessKind kind)
{
    switch (kind) {
    case ProcessKind::training:
        return ODColor::green;
    case ProcessKind::gpu:
        return ODColor::amber;
    case ProcessKind::scheduler:
    case ProcessKind::notebook:
        return ODColor::teal;
    case ProcessKind::system:
    case ProcessKind::other:
        return ODColor::textTertiary;
    }
    return ODColor::textTertiary;
}

QList<ODProcessKindChip> chips(const QList<ProcessKind>& kinds, std::optional<ProcessKind> filter)
{
    QList<ODProcessKindChip> chips{{std::nullopt, {QStringLiteral("all"), !filter, ODColor::orange}}};
    for (const ProcessKind kind : kinds)
        chips.append({kind, {title(kind).toLower(), filter == kind, kindTint(kind)}});
    return chips;
}

ODTerminationPath terminationPath(const ProcessStat& process, bool isSuperuser, const QString& monitorUsername)
{
    return !isSuperuser && process.owner == monitorUsername ? ODTerminationPath::own : ODTerminationPath::general;
}

// The collector sends the one signal and checks a second later whether the process is gone; nothing follows
// with a stronger signal, so the line promises no more than that.
QString footer(bool isSuperuser, ViewerRole role)
{
    const QString signal = QStringLiteral("signal: SIGTERM \u2192 1s verify \u00b7 ");
    if (isSuperuser)
        return signal
            + QStringLiteral("superuser \u2014 every process is signalable (the OS enforces the real permission)");
    const QString roleName = role == ViewerRole::admin ? QStringLiteral("admin") : QStringLiteral("user");
    return signal + QStringLiteral("eligibility scoped by viewer role (") + roleName + u')';
}

} // namespace ODProcessesFigures

} // namespace kestrov
