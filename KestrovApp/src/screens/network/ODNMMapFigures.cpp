#include "screens/network/ODNMMapFigures.h"

#include "insight/GPUModels.h"
#include "text/CheckedNumber.h"

#include <QLineF>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

// 1 January 2001, 00:00 UTC, in milliseconds since 1970.
constexpr qint64 referenceDateMs = 978307200000;

QString twoDecimals(double value)
{
    return QLocale::c().toString(value, 'f', 2);
}

} // namespace

double odnmFrameTime(const QDateTime& moment)
{
    return double(moment.toMSecsSinceEpoch() - referenceDateMs) / 1000.0;
}

std::optional<ODNMNode> odnmHitTest(QPointF point, const QList<ODNMNode>& nodes)
{
    const ODNMNode* best = nullptr;
    qreal bestDistance = 0;
    for (const ODNMNode& node : nodes) {
        const qreal distance = QLineF(point, node.point).length();
        if (!(distance < node.baseRadius + 9))
            continue;
        if (!best || distance < bestDistance) {
            best = &node;
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

ODNMTooltipContent odnmTooltipContent(const ODNMNode& node)
{
    const ODNMHost& host = node.host;
    QStringList parts;
    parts.append(host.asnLabel().value_or(host.countryName().value_or(QStringLiteral("unknown network"))));
    if (const std::optional<QString> country = host.countryName() ? host.countryName() : host.countryCode())
        parts.append(*country);
    const qsizetype sockets = host.connections.size();
    if (sockets >= 1)
        parts.append(QString::number(sockets)
                     + (sockets == 1 ? QStringLiteral(" socket") : QStringLiteral(" sockets")));
    if (!host.sshEvents.isEmpty()) {
        QList<SSHAuthEvent> events = host.sshEvents;
        std::stable_sort(events.begin(), events.end(),
                         [](const SSHAuthEvent& a, const SSHAuthEvent& b) { return a.attemptCount > b.attemptCount; });
        QStringList sources;
        for (const SSHAuthEvent& event : events)
            sources.append(QString(event.type).replace(QLatin1Char('_'), QLatin1Char(' ')) + QStringLiteral(" ×")
                           + QString::number(event.attemptCount));
        parts.append(QStringLiteral("ssh: ") + sources.join(QStringLiteral(", ")));
    }
    parts.append(QStringLiteral("threat ") + twoDecimals(node.score));
    return {host.ip, parts.join(QStringLiteral(" · "))};
}

QPointF odnmTooltipOrigin(QPointF pointer, qreal width)
{
    return {std::min(pointer.x() + 16, std::max(width - 240, qreal(0))), std::max(pointer.y() - 46, qreal(8))};
}

QString odnmHubSubtitle(const AppSnapshot& snapshot, const NetworkSummary& summary)
{
    const auto server = std::find_if(snapshot.servers.cbegin(), snapshot.servers.cend(),
                                     [&](const ServerSummary& s) { return s.name == summary.serverName; });
    QString address;
    if (summary.serverPublicIP)
        address = *summary.serverPublicIP;
    else if (server != snapshot.servers.cend())
        address = server->host;
    if (server == snapshot.servers.cend() || server->gpus.isEmpty())
        return address;
    const QString gpus = GPUModels::countAndModel(
        server->gpus, [](const QString& name) { return QString(name).remove(QStringLiteral("NVIDIA ")); });
    return address.isEmpty() ? gpus : address + QStringLiteral(" · ") + gpus;
}

int odnmParticleCount(double score, qsizetype sockets)
{
    // The score's share is bounded before it becomes a count, so an unbounded score still gives a full edge.
    const qint64 fromScore = checkedInt64(std::clamp(std::round(2 * score), -5.0, 5.0), 0);
    const qint64 total = fromScore + std::min<qsizetype>(sockets, 5);
    return int(std::clamp<qint64>(total, 0, 5));
}

qreal odnmEdgeWidth(double score)
{
    return score >= 0.3 ? 1.6 : 1.0;
}

bool odnmWobbles(double score)
{
    return score >= 0.5;
}

qreal odnmDrawnRadius(const ODNMNode& node, double t, std::optional<double> latestMeteorAge, bool highlighted)
{
    qreal r = node.baseRadius;
    if (node.isAttacker) {
        if (latestMeteorAge && *latestMeteorAge < 1.6)
            r *= 1 + 0.25 * std::sin(10 * t);
    } else if (odnmWobbles(node.score)) {
        r *= 1 + 0.18 * std::sin(4 * t + 3 * node.angle);
    }
    return highlighted ? r * 1.3 : r;
}

ODNMMeteorFrame odnmMeteorFrame(double age, std::optional<QPointF> start, QPointF center)
{
    ODNMMeteorFrame frame;
    if (!(age >= 0))
        return frame;
    if (age < 0.7) {
        if (!start)
            return frame;
        const double g = age / 0.7;
        frame.kind = ODNMMeteorFrame::Kind::streak;
        frame.head = *start + g * (center - *start);
        frame.tail = *start + std::max(g - 0.16, 0.0) * (center - *start);
        return frame;
    }
    const double q = (age - 0.7) / 0.85;
    if (q < 1) {
        frame.kind = ODNMMeteorFrame::Kind::ring;
        frame.ringRadius = 24 + 90 * q;
        frame.ringOpacity = 0.47 * (1 - q);
    }
    return frame;
}

} // namespace kestrov
