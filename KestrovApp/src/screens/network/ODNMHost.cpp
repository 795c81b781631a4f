#include "screens/network/ODNMHost.h"

#include "screens/network/ODNMThreatColor.h"
#include "screens/network/SaturatingSum.h"
#include "threat/ODNMThreat.h"

#include <QMap>

#include <algorithm>

namespace kestrov {

namespace {

template <class Field>
std::optional<QString>
firstPresent(const ODNMHost& host, Field NetworkConnectionStat::*socketField, Field SSHAuthEvent::*eventField)
{
    for (const NetworkConnectionStat& connection : host.connections) {
        if (connection.*socketField)
            return connection.*socketField;
    }
    for (const SSHAuthEvent& event : host.sshEvents) {
        if (event.*eventField)
            return event.*eventField;
    }
    return std::nullopt;
}

struct Group {
    QList<NetworkConnectionStat> connections;
    QList<SSHAuthEvent> sshEvents;
};

} // namespace

bool ODNMHost::isInbound() const
{
    if (!sshEvents.isEmpty())
        return true;
    return std::any_of(connections.cbegin(), connections.cend(), [](const NetworkConnectionStat& connection) {
        return connection.direction == QStringLiteral("in");
    });
}

std::optional<SSHAuthEvent> ODNMHost::dominantSSH() const
{
    const SSHAuthEvent* best = nullptr;
    for (const SSHAuthEvent& event : sshEvents) {
        if (!best || event.threatScore > best->threatScore
            || (event.threatScore == best->threatScore && event.attemptCount > best->attemptCount))
            best = &event;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

QColor ODNMHost::color() const
{
    if (const auto dominant = dominantSSH())
        return ODNMThreatColor::forSSHType(dominant->type);
    return ODNMThreatColor::forScore(score);
}

std::optional<QString> ODNMHost::countryCode() const
{
    return firstPresent(*this, &NetworkConnectionStat::countryCode, &SSHAuthEvent::countryCode);
}

std::optional<QString> ODNMHost::countryName() const
{
    return firstPresent(*this, &NetworkConnectionStat::countryName, &SSHAuthEvent::countryName);
}

std::optional<QString> ODNMHost::asnLabel() const
{
    return firstPresent(*this, &NetworkConnectionStat::asnLabel, &SSHAuthEvent::asnLabel);
}

std::optional<QDateTime> ODNMHost::firstSeen() const
{
    std::optional<QDateTime> earliest;
    for (const SSHAuthEvent& event : sshEvents) {
        if (event.firstSeen && (!earliest || *event.firstSeen < *earliest))
            earliest = event.firstSeen;
    }
    return earliest;
}

QString odnmShortIP(const QString& address)
{
    if (address.startsWith(u'[')) {
        const qsizetype close = address.indexOf(u']');
        if (close >= 0)
            return address.mid(1, close - 1);
    }
    if (address.count(u':') == 1) {
        const QStringList pieces = address.split(u':', Qt::SkipEmptyParts);
        return pieces.isEmpty() ? address : pieces.first();
    }
    return address;
}

QList<ODNMHost> odnmBuildHosts(const QList<NetworkConnectionStat>& connections, const QList<SSHAuthEvent>& sshEvents)
{
    // A sorted map: its keys come out in the hosts' order, since every id is the same prefix and the key.
    QMap<QString, Group> groups;
    for (const NetworkConnectionStat& connection : connections)
        groups[odnmShortIP(connection.remoteAddress)].connections.append(connection);
    for (const SSHAuthEvent& event : sshEvents)
        groups[odnmShortIP(event.remoteIP)].sshEvents.append(event);

    const ODSSHEvidenceTable evidence = ODNMThreat::evidence(sshEvents);
    QList<ODNMHost> hosts;
    hosts.reserve(groups.size());
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        ODNMHost host;
        host.id = QStringLiteral("host-") + it.key();
        host.ip = it.key();
        host.connections = it->connections;
        host.sshEvents = it->sshEvents;
        double socketPart = 0;
        for (qsizetype i = 0; i < host.connections.size(); ++i) {
            const double score = ODNMThreat::score(host.connections[i], evidence);
            socketPart = i == 0 ? score : std::max(socketPart, score);
        }
        double sshPart = 0;
        for (qsizetype i = 0; i < host.sshEvents.size(); ++i) {
            const SSHAuthEvent& event = host.sshEvents[i];
            sshPart = i == 0 ? event.threatScore : std::max(sshPart, event.threatScore);
            host.attempts = saturatingSum(host.attempts, event.attemptCount);
        }
        host.score = std::max(socketPart, sshPart);
        hosts.append(std::move(host));
    }
    return hosts;
}

qsizetype odnmThreatHostCount(const QList<ODNMHost>& hosts, double threshold)
{
    return std::count_if(hosts.cbegin(), hosts.cend(),
                         [threshold](const ODNMHost& host) { return host.score >= threshold; });
}

} // namespace kestrov
