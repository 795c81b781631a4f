#include "screens/processes/ProcessRowFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"

#include <QHash>
#include <QHashSeed>

#include <algorithm>

namespace kestrov {

namespace ODProcessRowFigureRules {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString percentText(double share)
{
    return ODFmt::percent(share) + u'%';
}

QString statusWord(RemoteProcessTerminationStatus status)
{
    switch (status) {
    case RemoteProcessTerminationStatus::sent:
        return QStringLiteral("sent");
    case RemoteProcessTerminationStatus::rejected:
        return QStringLiteral("rejected");
    case RemoteProcessTerminationStatus::failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("failed");
}

} // namespace

const QList<QColor>& ownerPalette()
{
    static const QList<QColor> palette{ODColor::teal, ODColor::purple, ODColor::amber,
                                       ODColor::pink, ODColor::blue,   ODColor::tealSoft};
    return palette;
}

QColor ownerTint(const QString& owner)
{
    if (owner == u"root")
        return ODColor::textTertiary;
    // The process-wide seed: one colour per owner for the run, perhaps another after a relaunch.
    const size_t hash = qHash(owner, QHashSeed::globalSeed());
    return ownerPalette()[qsizetype(hash % size_t(ownerPalette().size()))];
}

QString command(const QString& command)
{
    qsizetype begin = 0;
    qsizetype end = command.size();
    while (begin < end && isBlank(command[begin]))
        ++begin;
    while (end > begin && isBlank(command[end - 1]))
        --end;
    qsizetype length = std::min(end - begin, commandLength);
    // A cut between the halves of a surrogate pair would leave half a character.
    if (length > 0 && begin + length < end && command[begin + length - 1].isHighSurrogate())
        --length;
    return command.mid(begin, length);
}

ODProcessRowFigures figures(const ProcessStat& process)
{
    ODProcessRowFigures row;
    row.pid = QString::number(process.pid);
    row.owner = process.owner;
    row.ownerTint = ownerTint(process.owner);
    row.executable = process.executable;
    row.command = command(process.command);
    row.cpuText = percentText(process.cpuPercent);
    row.cpuFraction = std::min(process.cpuPercent / 100, 1.0);
    row.memoryText = percentText(process.memoryPercent);
    row.memoryFraction = std::min(process.memoryPercent / 100, 1.0);
    if (process.gpuMemoryMB) {
        row.gpuMemoryText = QString::asprintf("%.1f", *process.gpuMemoryMB / 1024) + u'G';
        row.gpuMemoryColor = ODColor::cyan;
    } else {
        row.gpuMemoryText = ODFmt::dash.toString();
        row.gpuMemoryColor = ODColor::textDim;
    }
    row.elapsed = process.elapsed;
    row.detailToolTip = QStringLiteral("Open pid ") + row.pid + QStringLiteral(" detail");
    return row;
}

ODKillCell killCell(bool isTerminating,
                    const std::optional<RemoteProcessTerminationResult>& lastResult,
                    const std::optional<RemoteProcessTerminationEligibility>& eligibility,
                    const QString& serverName)
{
    if (isTerminating)
        return {ODKillCellState::terminating, {}, ODColor::amber, {}, false, {}};
    if (lastResult) {
        const QColor color = lastResult->isSuccess() ? ODColor::green : ODColor::red;
        return {ODKillCellState::outcome, statusWord(lastResult->status), color, {}, false, {}};
    }
    if (eligibility) {
        if (eligibility->isEligible) {
            QColor outline = ODColor::red;
            outline.setAlphaF(0.3f);
            return {ODKillCellState::button, QStringLiteral("kill"), ODColor::red, outline, true, eligibility->message};
        }
        return {ODKillCellState::button, QStringLiteral("kill"), ODColor::textDim, ODColor::hairline, false,
                eligibility->message};
    }
    return {ODKillCellState::unavailable,
            ODFmt::dash.toString(),
            ODColor::textDim,
            {},
            false,
            QStringLiteral("Termination eligibility unavailable \u2014 no matching configured server for ") + serverName
                + u'.'};
}

} // namespace ODProcessRowFigureRules

} // namespace kestrov
