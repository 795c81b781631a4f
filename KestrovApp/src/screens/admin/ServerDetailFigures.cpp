#include "screens/admin/ServerDetailFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "text/CheckedNumber.h"
#include "text/NumberText.h"
#include "threat/ODNMThreat.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

template <typename T, typename Name>
const T* firstNamed(const QList<T>& list, const QString& name, Name field)
{
    const auto found = std::ranges::find(list, name, field);
    return found == list.end() ? nullptr : &*found;
}

QString plural(qsizetype count, const QString& noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString fixed(double value, int decimals)
{
    return fixedDecimalText(value, decimals);
}

double meanUtilization(const QList<GPUStat>& gpus)
{
    double sum = 0;
    for (const GPUStat& gpu : gpus)
        sum += gpu.utilizationPercent;
    return sum / double(gpus.size());
}

double memoryShare(const GPUStat& gpu)
{
    return gpu.memoryTotalMB > 0 ? gpu.memoryUsedMB / gpu.memoryTotalMB : 0;
}

ServerDetailGPURow gpuRow(const GPUStat& gpu)
{
    return {gpu.index,
            QStringLiteral("GPU ") + QString::number(gpu.index),
            gpu.name,
            ODFmt::percent(gpu.utilizationPercent) + u'%',
            ServerDetailFigures::utilizationColor(gpu.utilizationPercent),
            fixed(gpu.memoryUsedMB / 1024, 1) + QStringLiteral(" / ") + fixed(gpu.memoryTotalMB / 1024, 1)
                + QStringLiteral(" G"),
            fixed(gpu.temperatureC, 0) + QStringLiteral("\u00b0C"),
            ServerDetailFigures::temperatureColor(gpu.temperatureC),
            gpu.utilizationPercent / 100,
            memoryShare(gpu)};
}

} // namespace

int ServerDetailFigures::healthScoreOf(const ServerSummary* summary, const AgentStatus* agent)
{
    double score = 60;
    if (summary) {
        switch (summary->state) {
        case ServerConnectionState::connected:
            score = 100;
            break;
        case ServerConnectionState::degraded:
        case ServerConnectionState::demo:
            score = 75;
            break;
        case ServerConnectionState::offline:
            score = 40;
            break;
        }
        if (summary->diskFreeGB && *summary->diskFreeGB < 20)
            score -= 15;
        if (!summary->gpus.isEmpty()) {
            const double hottest = std::ranges::max_element(summary->gpus, {}, &GPUStat::temperatureC)->temperatureC;
            if (hottest > 80)
                score -= 15;
            else if (hottest > 70)
                score -= 6;
        }
    }
    if (agent && !agent->ok)
        score -= 15;
    score = std::max(score, 0.0);
    return int(std::min<qint64>(checkedInt64(std::round(score), 0), 100));
}

QColor ServerDetailFigures::healthColor(int score)
{
    if (score >= 80)
        return ODColor::green;
    return score >= 50 ? ODColor::amber : ODColor::red;
}

std::pair<QString, QColor> ServerDetailFigures::pressureOf(const ServerSummary* summary)
{
    if (!summary || summary->gpus.isEmpty())
        return {QStringLiteral("unknown"), ODColor::textDim};
    const double utilization = meanUtilization(summary->gpus) / 100;
    double memory = 0;
    for (const GPUStat& gpu : summary->gpus)
        memory += memoryShare(gpu);
    memory /= double(summary->gpus.size());
    const double pressure = std::max(utilization, memory);
    if (pressure > 0.85)
        return {QStringLiteral("high"), ODColor::red};
    if (pressure > 0.55)
        return {QStringLiteral("moderate"), ODColor::amber};
    return {QStringLiteral("low"), ODColor::green};
}

QColor ServerDetailFigures::utilizationColor(double percent)
{
    if (percent > 85)
        return ODColor::red;
    if (percent > 60)
        return ODColor::teal;
    return percent > 30 ? ODColor::purple : ODColor::textTertiary;
}

QColor ServerDetailFigures::temperatureColor(double celsius)
{
    if (celsius > 75)
        return ODColor::red;
    return celsius > 68 ? ODColor::amber : ODColor::green;
}

int ServerDetailFigures::threatCountOf(const NetworkSummary& network)
{
    const ODSSHEvidenceTable evidence = ODNMThreat::evidence(network.sshEvents);
    return int(std::ranges::count_if(network.connections, [&](const NetworkConnectionStat& connection) {
        return ODNMThreat::score(connection, evidence) > 0;
    }));
}

QList<SSHAuthEvent> ServerDetailFigures::recentOrigins(const QList<SSHAuthEvent>& events)
{
    QList<SSHAuthEvent> sorted = events;
    // Undated events count as the distant past; the sort keeps equal times in their order.
    std::ranges::stable_sort(sorted, [](const SSHAuthEvent& a, const SSHAuthEvent& b) {
        if (!b.lastSeen)
            return a.lastSeen.has_value();
        return a.lastSeen && *a.lastSeen > *b.lastSeen;
    });
    return sorted.mid(0, 6);
}

QColor ServerDetailFigures::originColor(const QString& type)
{
    if (type == u"success")
        return ODColor::green;
    return type == u"invalid_user" ? ODColor::amber : ODColor::red;
}

ServerDetailFigures ServerDetailFigures::make(const ServerConfig& config,
                                              const AppSnapshot& visible,
                                              const QList<AppSnapshot>& history,
                                              const QDateTime& now)
{
    ServerDetailFigures figures;
    figures.title = config.name.isEmpty() ? QStringLiteral("Untitled") : config.name;
    figures.host = config.host;

    const ServerSummary* summary = firstNamed(visible.servers, config.name, &ServerSummary::name);
    const AgentStatus* agent = firstNamed(visible.agentStatuses, config.name, &AgentStatus::serverName);
    const NetworkSummary* network = firstNamed(visible.networkSummaries, config.name, &NetworkSummary::serverName);

    if (summary) {
        for (const GPUStat& gpu : summary->gpus)
            figures.gpus.append(gpuRow(gpu));
        if (!summary->gpus.isEmpty())
            figures.deviceCount = plural(summary->gpus.size(), QStringLiteral("device"));
    }

    for (const AppSnapshot& sample : history) {
        const ServerSummary* then = firstNamed(sample.servers, config.name, &ServerSummary::name);
        if (!then)
            continue;
        if (!then->gpus.isEmpty())
            figures.utilHistory.append(meanUtilization(then->gpus));
        double power = 0;
        for (const GPUStat& gpu : then->gpus)
            power += gpu.powerDrawW;
        figures.powerHistory.append(power);
    }
    if (!figures.utilHistory.isEmpty() && !figures.powerHistory.isEmpty())
        figures.latest = ODFmt::percent(figures.utilHistory.last()) + QStringLiteral("% \u00b7 ")
            + fixed(figures.powerHistory.last(), 0) + u'W';

    figures.healthScore = healthScoreOf(summary, agent);
    std::tie(figures.pressureLabel, figures.pressureColor) = pressureOf(summary);
    const QString none = QStringLiteral("\u2014");
    figures.statCells = {
        {QStringLiteral("ACTIVE RUNS"), summary ? QString::number(summary->activeRuns) : QStringLiteral("0"),
         ODColor::blue},
        {QStringLiteral("DISK FREE"), summary && summary->diskFreeGB ? fixed(*summary->diskFreeGB, 1) + u'G' : none,
         ODColor::pink},
        {QStringLiteral("AGENT"), agent ? agent->version : none, ODColor::textData},
        {QStringLiteral("POLL INTERVAL"),
         agent && agent->intervalSeconds ? fixed(*agent->intervalSeconds, 1) + u's' : none, ODColor::textData},
        {QStringLiteral("LAST SEEN"), summary ? ODFmt::ago(summary->lastSeen, now) : none, ODColor::textTertiary},
        {QStringLiteral("HEALTH"), QString::number(figures.healthScore), healthColor(figures.healthScore)},
        {QStringLiteral("PRESSURE"), figures.pressureLabel.toUpper(), figures.pressureColor},
    };

    if (network) {
        figures.hasNetwork = true;
        figures.threatCount = threatCountOf(*network);
        figures.networkRows = {
            {QStringLiteral("Connections"), QString::number(network->connections.size())},
            {QStringLiteral("Threat Flags"), QString::number(figures.threatCount)},
            {QStringLiteral("RX Total"), ODFmt::bytes(network->totalRxBytes)},
            {QStringLiteral("TX Total"), ODFmt::bytes(network->totalTxBytes)},
        };
        if (!network->insights.isEmpty()) {
            const auto critical
                = std::ranges::count(network->insights, AlertSeverity::critical, &NetworkInsight::severity);
            figures.insightLine = plural(network->insights.size(), QStringLiteral("insight"))
                + QStringLiteral(" \u00b7 ") + QString::number(critical) + QStringLiteral(" critical");
        }
        for (const SSHAuthEvent& event : recentOrigins(network->sshEvents)) {
            figures.origins.append({event.id, event.remoteIP, event.countryCode,
                                    event.type + QStringLiteral(" \u00b7 ") + QString::number(event.attemptCount)
                                        + QStringLiteral("\u00d7"),
                                    originColor(event.type)});
        }
    }
    return figures;
}

} // namespace kestrov
