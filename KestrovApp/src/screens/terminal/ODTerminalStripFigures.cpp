#include "screens/terminal/ODTerminalStripFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"

#include <numeric>

namespace kestrov::ODTerminalStripRules {

namespace {

using Kind = ODTerminalState::Kind;

// The record of `list` whose server is `name`; with `firstStandsIn`, the first record when none is.
template <class Record, class Name>
std::optional<Record>
recordOf(const QList<Record>& list, Name field, const std::optional<QString>& name, bool firstStandsIn)
{
    if (name) {
        for (const Record& record : list) {
            if (record.*field == *name)
                return record;
        }
    }
    if (firstStandsIn && !list.isEmpty())
        return list.first();
    return std::nullopt;
}

std::optional<double> meanUtilization(const std::optional<ServerSummary>& summary)
{
    if (!summary || summary->gpus.isEmpty())
        return std::nullopt;
    const double sum = std::accumulate(summary->gpus.begin(), summary->gpus.end(), 0.0,
                                       [](double total, const GPUStat& gpu) { return total + gpu.utilizationPercent; });
    return sum / double(summary->gpus.size());
}

} // namespace

std::optional<ServerSummary> summary(const AppSnapshot& snapshot, const std::optional<ServerConfig>& server)
{
    if (server)
        return recordOf(snapshot.servers, &ServerSummary::name, server->name, false);
    return recordOf(snapshot.servers, &ServerSummary::name, std::nullopt, true);
}

std::optional<SystemSensors> sensors(const AppSnapshot& snapshot, const std::optional<ServerConfig>& server)
{
    if (server)
        return recordOf(snapshot.sensors, &SystemSensors::serverName, server->name, false);
    const std::optional<ServerSummary> first = summary(snapshot, server);
    return recordOf(snapshot.sensors, &SystemSensors::serverName, first ? std::optional(first->name) : std::nullopt,
                    true);
}

std::optional<AgentStatus> agent(const AppSnapshot& snapshot, const std::optional<ServerConfig>& server)
{
    if (server)
        return recordOf(snapshot.agentStatuses, &AgentStatus::serverName, server->name, false);
    const std::optional<ServerSummary> first = summary(snapshot, server);
    return recordOf(snapshot.agentStatuses, &AgentStatus::serverName, first ? std::optional(first->name) : std::nullopt,
                    true);
}

QString loadText(const std::optional<SystemSensors>& sensors)
{
    if (!sensors || sensors->loadAverage.isEmpty())
        return ODFmt::dash.toString();
    QStringList values;
    for (const double load : sensors->loadAverage.first(std::min<qsizetype>(3, sensors->loadAverage.size())))
        values << QString::asprintf("%.2f", load);
    return values.join(u' ');
}

QColor loadTint(const std::optional<SystemSensors>& sensors)
{
    if (!sensors || sensors->loadAverage.isEmpty())
        return ODColor::textTertiary;
    const double oneMinute = sensors->loadAverage.first();
    if (oneMinute > 64)
        return ODColor::red;
    if (oneMinute > 32)
        return ODColor::amber;
    return ODColor::tealSoft;
}

QString gpuText(const std::optional<ServerSummary>& summary)
{
    const std::optional<double> mean = meanUtilization(summary);
    if (!mean)
        return ODFmt::dash.toString();
    return QString::number(summary->gpus.size()) + QStringLiteral("× · ") + ODFmt::percent(*mean) + u'%';
}

QColor gpuTint(const std::optional<ServerSummary>& summary)
{
    const double mean = meanUtilization(summary).value_or(0);
    if (mean > 85)
        return ODColor::red;
    if (mean > 60)
        return ODColor::teal;
    if (mean > 30)
        return ODColor::purple;
    return ODColor::textTertiary;
}

QString ptyText(int cols, int rows)
{
    if (cols < 1)
        return ODFmt::dash.toString();
    return QString::number(cols) + u'×' + QString::number(rows);
}

QString agentUpText(const std::optional<AgentStatus>& agent, const QDateTime& now)
{
    if (!agent || !agent->startedAt)
        return ODFmt::dash.toString();
    return ODFmt::uptime(double(agent->startedAt->msecsTo(now)) / 1000.0);
}

QColor stateColor(const ODTerminalState& state)
{
    switch (state.kind) {
    case Kind::idle:
        return ODColor::textTertiary;
    case Kind::starting:
        return ODColor::amber;
    case Kind::live:
        return ODColor::green;
    case Kind::closed:
        return state.exitCode.value_or(0) == 0 ? ODColor::textTertiary : ODColor::red;
    }
    return ODColor::textTertiary;
}

ODTerminalStripFigures make(const AppSnapshot& snapshot,
                            const std::optional<ServerConfig>& server,
                            const ODTerminalState& state,
                            int cols,
                            int rows,
                            const std::optional<QString>& lastError,
                            const QDateTime& now)
{
    const std::optional<ServerSummary> shown = summary(snapshot, server);
    const std::optional<SystemSensors> load = sensors(snapshot, server);
    const bool running = state.kind == Kind::live || state.kind == Kind::starting;
    ODTerminalStripFigures figures;
    figures.serverName = server ? server->name : QStringLiteral("no server");
    figures.destination = server ? server->user + u'@' + server->host : ODFmt::dash.toString();
    figures.sessionLabel = state.label();
    figures.sessionColor = stateColor(state);
    figures.sessionBreathes = state.kind == Kind::live;
    figures.loadText = loadText(load);
    figures.loadTint = loadTint(load);
    figures.gpuText = gpuText(shown);
    figures.gpuTint = gpuTint(shown);
    figures.ptyText = ptyText(cols, rows);
    figures.agentUpText = agentUpText(agent(snapshot, server), now);
    figures.errorText = lastError;
    figures.interruptEnabled = state.kind == Kind::live;
    figures.button = running ? ODTerminalSessionButton::stop : ODTerminalSessionButton::start;
    figures.buttonEnabled = running ? state.kind == Kind::live : server.has_value();
    return figures;
}

} // namespace kestrov::ODTerminalStripRules
