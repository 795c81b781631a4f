#include "screens/network/ODNMTopBarFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "text/CheckedNumber.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov {

QString odnmRateText(double rate)
{
    if (!(rate > 0.5))
        return QStringLiteral("—");
    const qint64 bytes = checkedInt64(rate, std::numeric_limits<qint64>::max());
    return ODFmt::bytes(bytes) + QStringLiteral("/s");
}

double ODNMTopBarFigures::rateCap(const QList<double>& series, double rate)
{
    double cap = 1;
    for (const double value : series) {
        if (value > cap)
            cap = value;
    }
    return rate > cap ? rate : cap;
}

double ODNMTopBarFigures::rateFill(double rate, double cap)
{
    const double fraction = cap > 0 ? rate / cap : 0;
    if (!(fraction > 0.006))
        return 0.006;
    return std::min(fraction, 1.0);
}

QColor ODNMTopBarFigures::dotColorFor(const AppSnapshot& snapshot, const QString& serverName)
{
    for (const ServerSummary& server : snapshot.servers) {
        if (server.name == serverName)
            return server.state == ServerConnectionState::connected ? ODColor::green : ODColor::amber;
    }
    return ODColor::amber;
}

QString ODNMTopBarFigures::addressFor(const AppSnapshot& snapshot, const NetworkSummary& summary)
{
    if (summary.serverPublicIP)
        return *summary.serverPublicIP;
    for (const ServerSummary& server : snapshot.servers) {
        if (server.name == summary.serverName)
            return server.host;
    }
    return QStringLiteral("—");
}

std::optional<QString> ODNMTopBarFigures::agentTextFor(const AppSnapshot& snapshot, const QString& serverName)
{
    for (const AgentStatus& agent : snapshot.agentStatuses) {
        if (agent.serverName != serverName)
            continue;
        QString text = QStringLiteral("agent v") + agent.version;
        if (agent.intervalSeconds)
            text += QStringLiteral(" / ") + QLocale::c().toString(*agent.intervalSeconds, 'f', 1) + QStringLiteral("s");
        return text;
    }
    return std::nullopt;
}

QString ODNMTopBarFigures::clockText(const QDateTime& timestamp)
{
    if (!timestamp.isValid())
        return QStringLiteral("—");
    return timestamp.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" UTC");
}

ODNMTopBarFigures
ODNMTopBarFigures::make(const AppSnapshot& snapshot, const NetworkSummary& summary, const Input& input)
{
    ODNMTopBarFigures figures;
    figures.dotColor = dotColorFor(snapshot, summary.serverName);
    figures.serverName = summary.serverName;
    figures.address = addressFor(snapshot, summary);
    figures.agentText = agentTextFor(snapshot, summary.serverName);
    figures.rxText = odnmRateText(input.rxRate);
    figures.txText = odnmRateText(input.txRate);
    figures.rxFill = rateFill(input.rxRate, rateCap(input.rxSeries, input.rxRate));
    figures.txFill = rateFill(input.txRate, rateCap(input.txSeries, input.txRate));
    figures.sockets = summary.connections.size();
    figures.hosts = input.hosts;
    figures.threats = input.threats;
    figures.clock = clockText(snapshot.timestamp);
    return figures;
}

} // namespace kestrov
