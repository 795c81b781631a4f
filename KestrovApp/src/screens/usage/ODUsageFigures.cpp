#include "screens/usage/ODUsageFigures.h"

#include "design/format/ODFmt.h"
#include "design/motion/KeyedTransition.h"
#include "design/tokens/ODColor.h"
#include "screens/usage/ODLastSeen.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageText.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

QList<StudentUsage> concatenated(const AppSnapshot& snapshot)
{
    QList<StudentUsage> all;
    for (const UsageSummary& summary : snapshot.usageSummaries)
        all.append(summary.students);
    return all;
}

QColor countColor(qint64 count, const QColor& active)
{
    return count >= 1 ? active : ODColor::textDim;
}

} // namespace

double ODUsageFigures::finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

QList<StudentUsage> ODUsageFigures::students(const AppSnapshot& snapshot)
{
    QList<StudentUsage> all = concatenated(snapshot);
    std::ranges::stable_sort(all, [](const StudentUsage& a, const StudentUsage& b) {
        return finiteOrZero(a.gpuMemoryGB) > finiteOrZero(b.gpuMemoryGB);
    });
    return all;
}

std::optional<UsageSummary> ODUsageFigures::latestSummary(const AppSnapshot& snapshot)
{
    std::optional<UsageSummary> latest;
    for (const UsageSummary& summary : snapshot.usageSummaries) {
        if (!latest || summary.generatedAt > latest->generatedAt)
            latest = summary;
    }
    return latest;
}

double ODUsageFigures::gpuMemCeiling(const AppSnapshot& snapshot, const QList<StudentUsage>& students)
{
    double ceiling = minimumCeilingGB;
    for (const ServerSummary& server : snapshot.servers) {
        for (const GPUStat& gpu : server.gpus)
            ceiling = std::max(ceiling, finiteOrZero(gpu.memoryTotalMB) / 1024);
    }
    for (const StudentUsage& student : students)
        ceiling = std::max(ceiling, finiteOrZero(student.gpuMemoryGB));
    return ceiling;
}

QHash<QString, QList<double>> ODUsageFigures::gpuMemHistoryByUsername(const QList<AppSnapshot>& history)
{
    QHash<QString, QList<double>> series;
    for (const AppSnapshot& sample : history) {
        QSet<QString> met;
        for (const StudentUsage& student : concatenated(sample)) {
            if (met.contains(student.username))
                continue;
            met.insert(student.username);
            series[student.username].append(student.gpuMemoryGB);
        }
    }
    return series;
}

QHash<QString, QList<ProcessStat>> ODUsageFigures::processesByUsername(const AppSnapshot& snapshot)
{
    QHash<QString, QList<ProcessStat>> byOwner;
    for (const ProcessStat& process : snapshot.processes)
        byOwner[process.owner].append(process);
    return byOwner;
}

std::optional<StudentUsage> ODUsageFigures::detailStudent(const QList<StudentUsage>& students,
                                                          const std::optional<QString>& username)
{
    if (!username)
        return std::nullopt;
    const auto found = std::ranges::find(students, *username, &StudentUsage::username);
    if (found == students.end())
        return std::nullopt;
    return *found;
}

QList<QString> ODUsageFigures::cardKeys(const QList<StudentUsage>& students)
{
    QList<QString> names;
    for (const StudentUsage& student : students)
        names.append(student.username);
    return KeyedTransition::distinct(names);
}

QString ODUsageFigures::advisorEyebrow(const UsageSummary& summary)
{
    return QStringLiteral("ADVISOR READ · ") + QString::number(summary.days) + QStringLiteral(" DAYS");
}

ODUsageState ODUsageFigures::derivedState(const StudentUsage& student, const QDateTime& now)
{
    const double gpuMemory = finiteOrZero(student.gpuMemoryGB);
    if (student.trainingProcessCount >= 1)
        return {QStringLiteral("TRAINING"), ODColor::green};
    if (student.processCount >= 1 && gpuMemory > 0)
        return {QStringLiteral("NOTEBOOK"), ODColor::purple};
    if (student.processCount >= 1)
        return {QStringLiteral("CPU"), ODColor::amber};
    const ODLastSeen seen = ODLastSeenParser::parse(student.lastLogin, now);
    if (!seen.isSeen())
        return {QStringLiteral("IDLE"), ODColor::textDim};
    if (seen.daysAgo == 0)
        return {QStringLiteral("SEEN TODAY"), ODColor::teal};
    if (seen.daysAgo <= 7)
        return {QStringLiteral("SEEN ") + QString::number(seen.daysAgo) + QStringLiteral("D AGO"), ODColor::tealSoft};
    return {(QStringLiteral("AWAY ") + seen.shortLabel().value_or(QString())).toUpper(), ODColor::textDim};
}

std::optional<ODUsageCommand> ODUsageFigures::latestCommandLabel(const StudentUsage& student)
{
    if (!student.activeCommands.isEmpty() && !student.activeCommands.first().isEmpty())
        return ODUsageCommand{student.activeCommands.first(), true};
    if (!student.recentCommands.isEmpty() && !student.recentCommands.first().isEmpty())
        return ODUsageCommand{student.recentCommands.first(), false};
    return std::nullopt;
}

std::optional<ConnectionSource> ODUsageFigures::primarySource(const StudentUsage& student)
{
    const auto current = std::ranges::find_if(student.connectionSources, &ConnectionSource::isCurrent);
    if (current != student.connectionSources.end())
        return *current;
    if (student.connectionSources.isEmpty())
        return std::nullopt;
    return student.connectionSources.first();
}

bool ODUsageFigures::hasTelemetry(const StudentUsage& student)
{
    return student.processCount > 0 || finiteOrZero(student.gpuMemoryGB) > 0 || finiteOrZero(student.cpuPercent) > 0
        || student.loginCount > 0 || student.lastLogin.has_value() || !student.activeCommands.isEmpty()
        || !student.recentCommands.isEmpty() || !student.connectionSources.isEmpty();
}

double ODUsageFigures::barFraction(double gpuMemoryGB, double ceiling)
{
    const double fraction = ceiling > 0 ? finiteOrZero(gpuMemoryGB) / ceiling : 0;
    return std::clamp(finiteOrZero(fraction), barSliver, 1.0);
}

QString ODUsageFigures::oneDecimal(double value)
{
    if (!std::isfinite(value))
        return ODFmt::dash.toString();
    return QString::asprintf("%.1f", value);
}

QList<ODRunStatCell> ODUsageFigures::statCells(const StudentUsage& student)
{
    const double cpu = finiteOrZero(student.cpuPercent);
    const double memory = finiteOrZero(student.memoryGB);
    const QString cpuText
        = std::isfinite(student.cpuPercent) ? ODFmt::percent(student.cpuPercent) + u'%' : ODFmt::dash.toString();
    const QString memoryText
        = std::isfinite(student.memoryGB) ? oneDecimal(student.memoryGB) + u'G' : ODFmt::dash.toString();
    return {
        {QStringLiteral("PROC"), QString::number(student.processCount),
         countColor(student.processCount, ODColor::textData)},
        {QStringLiteral("TRAIN"), QString::number(student.trainingProcessCount),
         countColor(student.trainingProcessCount, ODColor::green)},
        {QStringLiteral("CPU"), cpuText, cpu > 0 ? ODColor::amber : ODColor::textDim},
        {QStringLiteral("RAM"), memoryText, memory > 0 ? ODColor::textData : ODColor::textDim},
        {QStringLiteral("LOGINS"), QString::number(student.loginCount),
         countColor(student.loginCount, ODColor::textData)},
    };
}

ODUsageCardFigures ODUsageFigures::card(const StudentUsage& student,
                                        double ceiling,
                                        const QDateTime& now,
                                        const ODStudentDirectory& directory)
{
    ODUsageCardFigures figures;
    figures.username = student.username;
    const std::optional<QString> fullName = directory.fullName(student.username);
    figures.title = fullName.value_or(student.username);
    if (fullName)
        figures.usernameLine = student.username;
    const ODLastSeen seen = ODLastSeenParser::parse(student.lastLogin, now);
    figures.seenLabel = seen.shortLabel();
    figures.seenColor = seen.isSeen() && seen.daysAgo < 8 ? ODColor::tealSoft : ODColor::textDim;
    if (student.loginCount >= 1)
        figures.loginText = u'×' + QString::number(student.loginCount) + QStringLiteral(" logins");
    figures.state = derivedState(student, now);
    figures.hasTelemetry = hasTelemetry(student);
    figures.gpuMemoryText
        = oneDecimal(student.gpuMemoryGB) + (std::isfinite(student.gpuMemoryGB) ? QStringLiteral(" GB") : QString());
    figures.gpuMemoryGB = finiteOrZero(student.gpuMemoryGB);
    figures.barFraction = barFraction(student.gpuMemoryGB, ceiling);
    figures.cells = statCells(student);
    figures.source = primarySource(student);
    figures.command = latestCommandLabel(student);
    figures.lastSeenText = ODUsageText::condensedLastLogin(student.lastLogin, student.username);
    figures.toolTip = QStringLiteral("Open ") + student.username + QStringLiteral(" detail");
    return figures;
}

} // namespace kestrov
