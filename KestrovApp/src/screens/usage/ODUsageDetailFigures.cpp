#include "screens/usage/ODUsageDetailFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/usage/ODUsageFigures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov {

QString ODUsageDetailFigures::derivedState(const StudentUsage& student)
{
    if (student.trainingProcessCount >= 1)
        return QStringLiteral("TRAINING");
    if (student.processCount < 1)
        return QStringLiteral("IDLE");
    if (ODUsageFigures::finiteOrZero(student.gpuMemoryGB) > 0)
        return QStringLiteral("NOTEBOOK");
    return QStringLiteral("CPU");
}

QString ODUsageDetailFigures::stateLine(const StudentUsage& student)
{
    const QString state = derivedState(student);
    const QString word = state.left(1) + state.mid(1).toLower();
    return word + QStringLiteral(" · ") + QString::number(student.processCount) + QStringLiteral(" process")
        + (student.processCount == 1 ? QString() : QStringLiteral("es"));
}

QString ODUsageDetailFigures::trendEyebrow(const StudentUsage& student)
{
    return QStringLiteral("GPU MEMORY · ") + student.username;
}

QString ODUsageDetailFigures::trendFigure(const StudentUsage& student, double ceiling)
{
    return ODUsageFigures::oneDecimal(student.gpuMemoryGB) + QStringLiteral(" / ") + ODUsageFigures::oneDecimal(ceiling)
        + QStringLiteral(" GB");
}

QString ODUsageDetailFigures::trendScale(double ceiling)
{
    return QStringLiteral("0–") + ODUsageFigures::oneDecimal(ceiling) + QStringLiteral(" GB");
}

bool ODUsageDetailFigures::trendDrawsChart(const QList<double>& history)
{
    return history.size() >= 2;
}

QList<ODRunStatCell> ODUsageDetailFigures::breakdownCells(const QList<ProcessStat>& processes,
                                                          const StudentUsage& student)
{
    if (!processes.isEmpty()) {
        const auto training = std::ranges::count(processes, ProcessKind::training, &ProcessStat::kind);
        const auto notebook = std::ranges::count(processes, ProcessKind::notebook, &ProcessStat::kind);
        const auto other = processes.size() - training - notebook;
        return {{QStringLiteral("TRAINING"), QString::number(training), ODColor::green},
                {QStringLiteral("NOTEBOOK"), QString::number(notebook), ODColor::purple},
                {QStringLiteral("CPU"), QString::number(other), ODColor::amber}};
    }
    const qint64 other = std::max<qint64>(0, student.processCount - student.trainingProcessCount);
    return {{QStringLiteral("TRAINING"), QString::number(student.trainingProcessCount), ODColor::green},
            {QStringLiteral("OTHER"), QString::number(other), ODColor::amber}};
}

std::optional<QString> ODUsageDetailFigures::breakdownTrailing(const QList<ProcessStat>& processes)
{
    if (processes.isEmpty())
        return std::nullopt;
    return QString::number(processes.size()) + QStringLiteral(" total");
}

std::optional<QString> ODUsageDetailFigures::breakdownAbsence(const QList<ProcessStat>& processes,
                                                              const StudentUsage& student)
{
    if (!processes.isEmpty() || student.processCount != 0 || student.trainingProcessCount != 0)
        return std::nullopt;
    return QStringLiteral("No processes were reported for ") + student.username
        + QStringLiteral(". This is an absence of data, not a measured idle — the agent reports per-process telemetry "
                         "keyed on the account name it was told to watch.");
}

std::optional<double> ODUsageDetailFigures::share(double part, double total)
{
    if (!(total > 0))
        return std::nullopt;
    return part / total;
}

QString ODUsageDetailFigures::shareText(std::optional<double> share)
{
    if (!share)
        return ODFmt::dash.toString();
    const double percent = std::round(*share * 100);
    // The largest double below 2^63, so the conversion below stays in range.
    constexpr double limit = 9223372036854774784.0;
    if (!std::isfinite(percent) || percent > limit || percent < -limit)
        return ODFmt::dash.toString();
    return QString::number(static_cast<qint64>(percent)) + QStringLiteral("% of lab");
}

QList<ODLogLine> ODUsageDetailFigures::commandLines(const StudentUsage& student)
{
    QList<ODLogLine> lines;
    for (qsizetype i = 0; i < student.activeCommands.size(); ++i) {
        const QString& command = student.activeCommands[i];
        lines.append({QStringLiteral("active-") + QString::number(i) + u'-' + command, QStringLiteral("live"), command,
                      ODColor::tealSoft});
    }
    for (qsizetype i = 0; i < student.recentCommands.size(); ++i) {
        const QString& command = student.recentCommands[i];
        lines.append({QStringLiteral("recent-") + QString::number(i) + u'-' + command, QStringLiteral("past"), command,
                      ODColor::textTertiary});
    }
    return lines;
}

std::optional<QString> ODUsageDetailFigures::commandTrailing(const StudentUsage& student)
{
    const qsizetype count = student.activeCommands.size() + student.recentCommands.size();
    if (count == 0)
        return std::nullopt;
    return QString::number(count);
}

QString ODUsageDetailFigures::loginTrailing(const StudentUsage& student)
{
    return u'×' + QString::number(student.loginCount);
}

} // namespace kestrov
