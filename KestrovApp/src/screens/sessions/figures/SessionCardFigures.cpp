#include "screens/sessions/figures/SessionCardFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "text/TextRules.h"
#include "wire/WireEnum.h"

#include <algorithm>

namespace kestrov::SessionCardFigures {

using namespace Qt::StringLiterals;

ServerState serverState(std::optional<ServerConnectionState> state)
{
    if (!state)
        return {u"unknown"_s, ODColor::textDim, false};
    switch (*state) {
    case ServerConnectionState::connected:
        return {u"connected"_s, ODColor::green, true};
    case ServerConnectionState::degraded:
        return {u"degraded"_s, ODColor::amber, false};
    case ServerConnectionState::offline:
        return {u"offline"_s, ODColor::red, false};
    case ServerConnectionState::demo:
        return {u"demo"_s, ODColor::amber, false};
    }
    return {u"unknown"_s, ODColor::textDim, false};
}

QString kindLabel(ConnectionSourceKind kind)
{
    return title(kind);
}

QString connectionSummary(const ConnectionSource& source)
{
    QString text = kindLabel(source.kind);
    if (!source.countryName)
        return text;
    text += u" · "_s;
    if (source.countryFlag)
        text += *source.countryFlag + u' ';
    return text + *source.countryName;
}

QColor threatColor(double score)
{
    if (score >= 0.5)
        return ODColor::red;
    if (score >= 0.25)
        return ODColor::amber;
    return ODColor::green;
}

QString timestampText(const SSHAuthEvent& event)
{
    if (event.lastSeen)
        return ODFmt::dayClock(*event.lastSeen);
    if (event.firstSeen)
        return ODFmt::dayClock(*event.firstSeen);
    return ODFmt::dash.toString();
}

QString loginEyebrow(qsizetype count)
{
    if (count == 0)
        return u"LOGIN HISTORY"_s;
    return u"LOGIN HISTORY · last("_s + QString::number(count) + u')';
}

QString countryColumn(const SSHAuthEvent& event)
{
    if (event.countryName)
        return *event.countryName;
    if (event.countryCode)
        return *event.countryCode;
    return ODFmt::dash.toString();
}

SourceRow sourceRow(const ConnectionSource& source)
{
    SourceRow row;
    row.kind = kindLabel(source.kind);
    if (source.networkLabel && !source.networkLabel->isEmpty())
        row.network = u"· "_s + *source.networkLabel;
    row.vpnHint = source.vpnProbability >= 0.5;
    if (source.countryFlag)
        row.place = source.countryFlag;
    else if (source.countryCode)
        row.place = source.countryCode;
    row.help = u"Open "_s + source.displayName + u" detail"_s;
    return row;
}

QList<ProcessStat> sortedProcesses(QList<ProcessStat> processes)
{
    std::ranges::stable_sort(processes, std::greater<>(), &ProcessStat::cpuPercent);
    return processes;
}

QString processTitle(const ProcessStat& process)
{
    const QStringView title = TextRules::trimmedSpacesAndTabs(process.executable);
    return title.isEmpty() ? process.command : title.toString();
}

QString cpuText(const ProcessStat& process)
{
    return u"cpu "_s + ODFmt::percent(process.cpuPercent) + u'%';
}

QString memText(const ProcessStat& process)
{
    return u"mem "_s + ODFmt::percent(process.memoryPercent) + u'%';
}

QList<QString> shownCommands(const QList<QString>& commands, qsizetype limit)
{
    return commands.first(std::clamp<qsizetype>(limit, 0, commands.size()));
}

std::optional<QString> moreText(qsizetype count, qsizetype limit)
{
    if (count <= limit)
        return std::nullopt;
    return u"+"_s + QString::number(count - limit) + u" more"_s;
}

} // namespace kestrov::SessionCardFigures
