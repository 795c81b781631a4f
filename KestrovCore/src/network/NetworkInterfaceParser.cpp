#include "network/NetworkInterfaceParser.h"

#include "network/AddressText.h"
#include "network/NetworkLimits.h"
#include "network/ToolOutputSplit.h"
#include "text/CodePointOrder.h"
#include "text/TextRules.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace kestrov::NetworkInterfaceParser {

namespace {

bool startsWithAny(QStringView name, std::initializer_list<const char*> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [name](const char* prefix) { return name.startsWith(QLatin1StringView(prefix)); });
}

// Received + sent bytes, in a width that no pair of 64-bit counters overflows.
__int128 byteSum(const NetworkInterfaceStat& row)
{
    return static_cast<__int128>(row.rxBytes) + row.txBytes;
}

} // namespace

QMap<QString, QString> parseIPBrief(QStringView text)
{
    QMap<QString, QString> addresses;
    for (const QStringView line : ToolOutputSplit::lines(text)) {
        const QList<QStringView> pieces = ToolOutputSplit::fields(line);
        if (pieces.size() < 3)
            continue;
        QStringView name = AddressText::firstPiece(pieces[0], u'@');
        if (name.isEmpty())
            name = pieces[0];
        // The second piece is the link state; only the pieces after it are addresses.
        QStringList found;
        for (qsizetype i = 2; i < pieces.size(); ++i) {
            if (pieces[i].contains(u'/'))
                found << pieces[i].toString();
        }
        const QString summary = found.join(u' ');
        if (!summary.isEmpty())
            addresses.insert(name.toString(), NetworkLimits::cappedText(summary, NetworkLimits::addressSummaryLength));
    }
    return addresses;
}

QString networkInterfaceKind(QStringView name)
{
    const QString lower = name.toString().toLower();
    if (lower == u"lo")
        return QStringLiteral("loopback");
    if (startsWithAny(lower, {"docker", "br-", "veth", "virbr"}))
        return QStringLiteral("container");
    if (startsWithAny(lower, {"tun", "tap", "wg", "tailscale", "zt"}) || lower.contains(u"wireguard")
        || lower.contains(u"zerotier"))
        return QStringLiteral("vpn_or_tunnel");
    if (startsWithAny(lower, {"ib", "infiniband"}))
        return QStringLiteral("infiniband");
    if (startsWithAny(lower, {"en", "eth", "eno", "ens", "bond"}))
        return QStringLiteral("ethernet");
    return QStringLiteral("interface");
}

QList<NetworkInterfaceStat> parseNetworkInterfaces(QStringView text, const QMap<QString, QString>& addresses)
{
    QList<NetworkInterfaceStat> rows;
    for (const QStringView line : ToolOutputSplit::lines(text)) {
        // The name before the first colon and the counters after it, both present (empty pieces
        // around colons do not count).
        const QList<QStringView> halves = TextRules::splitRuns(
            line, [](QChar c) { return c == u':'; }, 2);
        if (halves.size() != 2)
            continue;
        const QStringView before = halves[0];
        const QStringView after = halves[1];
        const QList<QStringView> counters = ToolOutputSplit::fields(after);
        if (counters.size() < 16)
            continue;
        // Received bytes and packets are the first two counters, sent bytes and packets the ninth and
        // tenth.
        const auto rxBytes = TextRules::readInt64(counters[0]);
        const auto rxPackets = TextRules::readInt64(counters[1]);
        const auto txBytes = TextRules::readInt64(counters[8]);
        const auto txPackets = TextRules::readInt64(counters[9]);
        if (!rxBytes || !rxPackets || !txBytes || !txPackets)
            continue;
        const QString name = TextRules::trimmed(before).toString();
        NetworkInterfaceStat row;
        row.name = name;
        row.kind = networkInterfaceKind(name);
        if (const auto summary = addresses.constFind(name); summary != addresses.cend())
            row.addressSummary = *summary;
        row.rxBytes = *rxBytes;
        row.txBytes = *txBytes;
        row.rxPackets = *rxPackets;
        row.txPackets = *txPackets;
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const NetworkInterfaceStat& a, const NetworkInterfaceStat& b) {
        const bool aLoopback = a.kind == u"loopback";
        const bool bLoopback = b.kind == u"loopback";
        if (aLoopback != bLoopback)
            return bLoopback;
        if (byteSum(a) != byteSum(b))
            return byteSum(a) > byteSum(b);
        return CodePointOrder::less(a.name, b.name);
    });
    return rows;
}

} // namespace kestrov::NetworkInterfaceParser
