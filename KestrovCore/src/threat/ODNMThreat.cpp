#include "threat/ODNMThreat.h"

#include "network/AddressText.h"
#include "network/NetEndpoint.h"
#include "text/TextRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov::ODNMThreat {

namespace {

// Attempt counts come from servers and agents unchecked; two huge ones must not overflow the sum.
void addSaturating(qint64& total, qint64 weight)
{
    constexpr qint64 maxValue = std::numeric_limits<qint64>::max();
    total = total > maxValue - weight ? maxValue : total + weight;
}

// Hosts that are this machine, unspecified, multicast or reserved: nothing to score. An IPv4
// address in the IPv6 mapped form (::ffff:a.b.c.d) counts here too.
bool isInfrastructure(QStringView hostText)
{
    const QString h = NetEndpoint::host(hostText).toLower();
    if (h.isEmpty() || h == u"::1" || h == u"::" || h == u"0.0.0.0" || h.startsWith(u"127."))
        return true;
    if (h.contains(u':')) {
        const auto group = AddressText::firstGroupHex16(h);
        if (group && *group >= 0xFF00)
            return true;
    }
    const auto first = TextRules::readInt64(AddressText::firstPiece(h, u'.'));
    return first && *first > 223;
}

double log10Plus1(qint64 count)
{
    return std::log10(static_cast<double>(count) + 1.0);
}

double evidenceScore(const ODSSHEvidence& e)
{
    const qint64 worst = std::max(e.failed, e.invalidUser);
    if (worst >= 1) {
        double s = 0.42 * log10Plus1(worst);
        if (e.invalidUser > 0)
            s += 0.22;
        if (e.probe >= 1)
            s += 0.18 * log10Plus1(e.probe);
        if (e.success >= 1)
            s += 0.6;
        return s;
    }
    // Probes alone: a later success does not make a scan worse.
    if (e.probe >= 1)
        return 0.18 * log10Plus1(e.probe);
    return 0;
}

} // namespace

ODSSHEvidenceTable evidence(const QList<SSHAuthEvent>& events)
{
    ODSSHEvidenceTable table;
    for (const SSHAuthEvent& event : events) {
        const QString key = NetEndpoint::host(event.remoteIP);
        if (key.isEmpty())
            continue;
        const QString lower = key.toLower();
        if (lower == u"::1" || lower.startsWith(u"127."))
            continue;
        const qint64 weight = std::max<qint64>(event.attemptCount, 1);
        ODSSHEvidence& entry = table[key];
        if (event.type == u"failed")
            addSaturating(entry.failed, weight);
        else if (event.type == u"invalid_user")
            addSaturating(entry.invalidUser, weight);
        else if (event.type == u"probe")
            addSaturating(entry.probe, weight);
        else if (event.type == u"success")
            addSaturating(entry.success, weight);
    }
    return table;
}

double score(const NetworkConnectionStat& connection, const ODSSHEvidenceTable& evidence)
{
    if (connection.threatScore)
        return *connection.threatScore;

    const QString remote = NetEndpoint::host(connection.remoteAddress);
    const QString local = NetEndpoint::host(connection.localAddress);
    if (remote.isEmpty() || isInfrastructure(remote) || (!local.isEmpty() && local == remote))
        return 0;

    double s = 0;
    if (const auto it = evidence.constFind(remote); it != evidence.cend())
        s = evidenceScore(*it);
    if (!NetEndpoint::isNonRoutable(remote) && isInboundSSH(connection))
        s += 0.1;
    return std::min(s, 1.0);
}

ODThreatLevel tint(double score)
{
    if (score >= 0.6)
        return ODThreatLevel::high;
    if (score >= 0.3)
        return ODThreatLevel::elevated;
    if (score > 0)
        return ODThreatLevel::low;
    return ODThreatLevel::normal;
}

QString levelWord(double score)
{
    switch (tint(score)) {
    case ODThreatLevel::high:
        return QStringLiteral("High");
    case ODThreatLevel::elevated:
        return QStringLiteral("Medium");
    case ODThreatLevel::low:
        return QStringLiteral("Low");
    case ODThreatLevel::normal:
        break;
    }
    return QStringLiteral("Normal");
}

bool isInboundSSH(const NetworkConnectionStat& connection)
{
    const bool sshEnd = NetEndpoint::port(connection.localAddress) == 22 || connection.processName == u"sshd";
    return sshEnd && (!connection.direction || *connection.direction == u"in");
}

} // namespace kestrov::ODNMThreat
