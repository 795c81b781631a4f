#include "screens/admin/ServerCardFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "text/NumberText.h"
#include "wire/WireEnum.h"

#include <algorithm>

namespace kestrov {

namespace {

QString counted(qsizetype count, const QString& noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QColor colourOf(const ServerSummary* summary)
{
    if (!summary)
        return ODColor::textDim;
    switch (summary->state) {
    case ServerConnectionState::connected:
        return ODColor::green;
    case ServerConnectionState::offline:
        return ODColor::red;
    case ServerConnectionState::degraded:
    case ServerConnectionState::demo:
        break;
    }
    return ODColor::amber;
}

QString labelOf(const ServerSummary* summary)
{
    if (!summary)
        return QStringLiteral("unknown");
    QString wire = rawValue(summary->state);
    if (!wire.isEmpty())
        wire[0] = wire[0].toUpper();
    return wire;
}

} // namespace

ServerCardFigures ServerCardFigures::make(const ServerConfig& config,
                                          const AppSnapshot& visible,
                                          ServerCardTest test,
                                          const QDateTime& now)
{
    const auto summaryAt = std::ranges::find(visible.servers, config.name, &ServerSummary::name);
    const ServerSummary* summary = summaryAt == visible.servers.end() ? nullptr : &*summaryAt;
    const auto agentAt = std::ranges::find(visible.agentStatuses, config.name, &AgentStatus::serverName);
    const AgentStatus* agent = agentAt == visible.agentStatuses.end() ? nullptr : &*agentAt;
    const QString none = QStringLiteral("\u2014");

    ServerCardFigures figures;
    figures.name = config.name.isEmpty() ? QStringLiteral("Untitled") : config.name;
    figures.host = config.host;
    figures.stateLabel = labelOf(summary);
    figures.stateColor = colourOf(summary);
    figures.breathing = summary && summary->state == ServerConnectionState::connected;
    figures.rows = {
        {QStringLiteral("Agent Version"), agent ? agent->version : none},
        {QStringLiteral("Poll Interval"),
         agent && agent->intervalSeconds ? fixedDecimalText(*agent->intervalSeconds, 1) + u's' : none},
        {QStringLiteral("GPU Inventory"), summary ? counted(summary->gpus.size(), QStringLiteral("GPU")) : none},
        {QStringLiteral("Uptime"),
         agent && agent->startedAt ? ODFmt::uptime(double(agent->startedAt->msecsTo(now)) / 1000) : none},
        {QStringLiteral("Allowlist"), counted(config.agentMonitoredUsers.size(), QStringLiteral("user"))},
        {QStringLiteral("Mode"), config.agentEnabled ? QStringLiteral("agent api") : QStringLiteral("direct ssh")},
    };
    switch (test) {
    case ServerCardTest::idle:
        figures.testLabel = QStringLiteral("test connection");
        figures.testTint = ODColor::teal;
        break;
    case ServerCardTest::testing:
        figures.testLabel = QStringLiteral("testing\u2026");
        figures.testTint = ODColor::teal;
        figures.testEnabled = false;
        break;
    case ServerCardTest::connected:
        figures.testLabel = QStringLiteral("connected");
        figures.testTint = ODColor::green;
        break;
    case ServerCardTest::failed:
        figures.testLabel = QStringLiteral("failed \u2014 retry");
        figures.testTint = ODColor::red;
        break;
    }
    figures.toolTip = QStringLiteral("Open ") + (config.name.isEmpty() ? QStringLiteral("server") : config.name)
        + QStringLiteral(" detail");
    return figures;
}

} // namespace kestrov
