#include "network/NetworkConnectionParser.h"

#include "network/IPGeoClassifier.h"
#include "network/NetEndpoint.h"
#include "network/NetworkLimits.h"
#include "network/ToolOutputSplit.h"
#include "text/TextRules.h"

namespace kestrov::NetworkConnectionParser {

namespace {

// Netid, state, receive queue, send queue, local address, and the rest (peer and process) as printed.
constexpr qsizetype rowPieces = 6;

} // namespace

const QSet<qint64>& inboundServerPorts()
{
    static const QSet<qint64> ports{22, 80, 443, 8080, 8443, 3000, 5000, 6006, 8888, 8765, 3306, 5432, 6379, 27017};
    return ports;
}

const QSet<QString>& wildcardRemoteAddresses()
{
    static const QSet<QString> addresses{QStringLiteral("*:*"), QStringLiteral("0.0.0.0:*"), QStringLiteral("[::]:*")};
    return addresses;
}

std::optional<qint64> extractPID(QStringView rest)
{
    static const QLatin1StringView key("pid=");
    const qsizetype start = rest.lastIndexOf(key);
    if (start < 0)
        return std::nullopt;
    const QStringView after = rest.sliced(start + key.size());
    qsizetype digits = 0;
    while (digits < after.size() && after[digits].isDigit())
        ++digits;
    // readInt64 refuses an empty run, digits of other scripts and a number beyond 64 bits.
    return TextRules::readInt64(after.first(digits));
}

std::optional<QString> extractQuotedName(QStringView rest)
{
    const qsizetype pid = rest.lastIndexOf(QLatin1StringView("\",pid="));
    if (pid < 0)
        return std::nullopt;
    const qsizetype open = rest.lastIndexOf(QLatin1StringView("(\""), pid);
    if (open < 0 || open + 2 >= pid)
        return std::nullopt;
    return rest.sliced(open + 2, pid - open - 2).toString();
}

QString connectionDirection(QStringView localAddress)
{
    const std::optional<qint64> port = NetEndpoint::port(localAddress);
    return port && inboundServerPorts().contains(*port) ? QStringLiteral("in") : QStringLiteral("out");
}

QList<NetworkConnectionStat> parseNetworkConnections(QStringView text, const QMap<qint64, QString>& ownersByPID)
{
    QList<NetworkConnectionStat> rows;
    for (const QStringView line : ToolOutputSplit::lines(text)) {
        const QList<QStringView> pieces = ToolOutputSplit::fields(line, rowPieces);
        if (pieces.size() < 5)
            continue;
        const QStringView local = pieces[4];
        const QStringView rest = pieces.size() == rowPieces ? pieces[5] : QStringView();
        const QList<QStringView> restTokens = ToolOutputSplit::fields(rest, 2);
        const QStringView remote = restTokens.isEmpty() ? QStringView() : restTokens[0];
        if (remote.isEmpty() || wildcardRemoteAddresses().contains(remote.toString()))
            continue;

        NetworkConnectionStat row;
        row.protocolName = pieces[0].toString();
        row.state = pieces[1].toString();
        row.localAddress = NetworkLimits::cappedText(local.toString(), NetworkLimits::socketAddressLength);
        row.remoteAddress = NetworkLimits::cappedText(remote.toString(), NetworkLimits::socketAddressLength);
        row.pid = extractPID(rest);
        row.processName = extractQuotedName(rest);
        if (row.pid) {
            if (const auto owner = ownersByPID.constFind(*row.pid); owner != ownersByPID.cend())
                row.username = *owner;
        }
        const IPGeoClassifier::Geo geo = classifyRemoteAddr(remote);
        row.lat = geo.lat;
        row.lon = geo.lon;
        row.countryCode = geo.countryCode;
        row.countryName = geo.countryName;
        row.asnLabel = geo.label;
        row.direction = connectionDirection(local);
        rows.append(row);
        if (rows.size() == NetworkLimits::socketRowsRead)
            break;
    }
    return rows;
}

} // namespace kestrov::NetworkConnectionParser
