#include "insight/FSUserAggregate.h"

#include "design/tokens/SystemPalette.h"
#include "fairshare/ExcludedAccounts.h"
#include "text/CodePointOrder.h"
#include "text/TextRules.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

// Trimmed values that are neither empty nor already held, in order, until the list is at its limit.
void appendUnique(const QList<QString>& values, QList<QString>& list, qsizetype limit)
{
    for (const QString& value : values) {
        if (list.size() >= limit)
            return;
        const QString text = TextRules::trimmed(value).toString();
        if (!text.isEmpty() && !list.contains(text))
            list.append(text);
    }
}

// A source already held (same text and kind) is replaced only by a current one when it is not current itself.
void mergeSources(const QList<ConnectionSource>& sources, QList<ConnectionSource>& held, qsizetype limit)
{
    for (const ConnectionSource& source : sources) {
        const auto same = std::ranges::find_if(
            held, [&](const ConnectionSource& h) { return h.source == source.source && h.kind == source.kind; });
        if (same != held.end()) {
            if (source.isCurrent && !same->isCurrent)
                *same = source;
            continue;
        }
        if (held.size() >= limit)
            return;
        held.append(source);
        if (held.size() >= limit)
            return;
    }
}

bool isTrainingWork(ProcessKind kind)
{
    return kind == ProcessKind::training || kind == ProcessKind::gpu || kind == ProcessKind::scheduler
        || kind == ProcessKind::notebook;
}

// A sum that went NaN sorts as the smallest amount rather than breaking the order.
double sortKey(double value)
{
    return std::isnan(value) ? -HUGE_VAL : value;
}

bool listsBefore(const FSUserAggregate& a, const FSUserAggregate& b)
{
    if (sortKey(a.gpuMemoryGB) != sortKey(b.gpuMemoryGB))
        return sortKey(a.gpuMemoryGB) > sortKey(b.gpuMemoryGB);
    if (a.trainingProcessCount != b.trainingProcessCount)
        return a.trainingProcessCount > b.trainingProcessCount;
    if (sortKey(a.cpuPercent) != sortKey(b.cpuPercent))
        return sortKey(a.cpuPercent) > sortKey(b.cpuPercent);
    return CodePointOrder::less(a.username, b.username);
}

FSUserAggregate& recordOf(QHash<QString, FSUserAggregate>& records, const QString& username)
{
    auto found = records.find(username);
    if (found == records.end())
        found = records.insert(username, FSUserAggregate{.username = username});
    return *found;
}

} // namespace

void FSUserAggregate::ingest(const ProcessStat& process)
{
    processCount += 1;
    if (isTrainingWork(process.kind))
        trainingProcessCount += 1;
    cpuPercent += process.cpuPercent;
    memoryGB += process.residentMemoryGB();
    gpuMemoryGB += process.gpuMemoryGB().value_or(0);
    appendUnique({process.command}, activeCommands, commandLimit);
}

void FSUserAggregate::merge(const StudentUsage& row)
{
    processCount = std::max(processCount, row.processCount);
    trainingProcessCount = std::max(trainingProcessCount, row.trainingProcessCount);
    cpuPercent = std::max(cpuPercent, row.cpuPercent);
    memoryGB = std::max(memoryGB, row.memoryGB);
    gpuMemoryGB = std::max(gpuMemoryGB, row.gpuMemoryGB);
    loginCount = std::max(loginCount, row.loginCount);
    if (!lastLogin)
        lastLogin = row.lastLogin;
    appendUnique(row.activeCommands, activeCommands, commandLimit);
    appendUnique(row.recentCommands, recentCommands, commandLimit);
    mergeSources(row.connectionSources, connectionSources, sourceLimit);
}

bool FSUserAggregate::isStillLoggedIn() const
{
    return lastLogin && lastLogin->contains(u"still logged in", Qt::CaseInsensitive);
}

QColor FSUserAggregate::connectionTint() const
{
    if (isStillLoggedIn() || gpuMemoryGB > 0 || trainingProcessCount >= 1)
        return SystemPalette::green;
    if (processCount >= 1)
        return SystemPalette::cyan;
    if (loginCount >= 1)
        return SystemPalette::yellow;
    return SystemPalette::blue;
}

QString FSUserAggregate::connectionSymbol() const
{
    if (isStillLoggedIn())
        return QStringLiteral("person.crop.circle.badge.checkmark");
    if (processCount >= 1)
        return QStringLiteral("person.crop.circle.badge.clock");
    return QStringLiteral("person.crop.circle");
}

QString FSUserAggregate::connectionLabel() const
{
    if (isStillLoggedIn())
        return QStringLiteral("Connected");
    if (processCount >= 1)
        return QStringLiteral("Active");
    if (loginCount >= 1)
        return QStringLiteral("Recent");
    return QStringLiteral("Offline");
}

QString FSUserAggregate::primaryCommand() const
{
    if (!activeCommands.isEmpty())
        return activeCommands.first();
    if (!recentCommands.isEmpty())
        return recentCommands.first();
    return QStringLiteral("No command captured yet");
}

QList<FSUserAggregate> FSUserAggregate::fold(const AppSnapshot& snapshot)
{
    QHash<QString, FSUserAggregate> records;
    for (const UsageSummary& summary : snapshot.usageSummaries) {
        for (const StudentUsage& row : summary.students)
            recordOf(records, row.username).merge(row);
    }
    for (const ProcessStat& process : snapshot.processes) {
        if (process.kind == ProcessKind::system || ExcludedAccounts::containsExactly(process.owner))
            continue;
        recordOf(records, process.owner).ingest(process);
    }
    QList<FSUserAggregate> users = records.values();
    std::ranges::sort(users, listsBefore);
    return users;
}

size_t qHash(const FSUserAggregate& a, size_t seed)
{
    // Adding 0.0 turns -0 into +0, which compare equal and so must hash alike.
    seed = qHashMulti(seed, a.username, a.processCount, a.trainingProcessCount, a.cpuPercent + 0.0, a.memoryGB + 0.0,
                      a.gpuMemoryGB + 0.0, a.loginCount, a.lastLogin.has_value(), a.lastLogin.value_or(QString()));
    seed = qHashMulti(seed, a.activeCommands, a.recentCommands, a.connectionSources.size());
    for (const ConnectionSource& source : a.connectionSources)
        seed = qHashMulti(seed, source.id(), source.displayName, source.evidence);
    return seed;
}

} // namespace kestrov
