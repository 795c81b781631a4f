#include "network/IPGeoClassifier.h"

#include "network/AddressText.h"

#include <QStringList>
#include <QStringTokenizer>

namespace kestrov {

namespace {

struct Place {
    const char16_t* cc;
    const char16_t* name;
    double lat;
    double lon;
};

constexpr Place unitedStates(double lat, double lon)
{
    return {u"US", u"United States", lat, lon};
}

constexpr Place china{u"CN", u"China", 39.9, 116.4};
constexpr Place russia{u"RU", u"Russia", 55.7, 37.6};

// The source table in its order: the first row holding an address wins, so a narrower block that
// must beat a wider one (1.1.1.0/24 inside 1.0.0.0/8) stands before it.
QList<CompiledGeoRow> buildTable()
{
    QList<CompiledGeoRow> rows;
    const auto add = [&rows](const QStringList& cidrs, const QString& label, std::optional<Place> place) {
        for (const QString& cidr : cidrs) {
            const auto block = compileCIDR(cidr);
            if (!block)
                continue;
            CompiledGeoRow row{*block, {std::nullopt, std::nullopt, label, std::nullopt, std::nullopt}};
            if (place) {
                row.geo.countryCode = QString::fromUtf16(place->cc);
                row.geo.countryName = QString::fromUtf16(place->name);
                row.geo.lat = place->lat;
                row.geo.lon = place->lon;
            }
            rows.append(row);
        }
    };

    add({"127.0.0.0/8"}, "Loopback", std::nullopt);
    add({"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"}, "Private LAN", std::nullopt);
    add({"100.64.0.0/10"}, "CGNAT / Tailscale", std::nullopt);
    add({"169.254.0.0/16"}, "Link-local", std::nullopt);
    add({"104.16.0.0/12", "104.21.0.0/16", "162.159.0.0/15"}, "Cloudflare CDN", unitedStates(37.8, -122.4));
    add({"1.1.1.0/24"}, "Cloudflare DNS", unitedStates(37.8, -122.4));
    add({"8.8.8.0/24", "8.8.4.0/24"}, "Google DNS", unitedStates(37.4, -122.1));
    add({"74.125.0.0/16", "172.217.0.0/16", "142.250.0.0/15"}, "Google", unitedStates(37.4, -122.1));
    add({"34.0.0.0/8", "35.190.0.0/16"}, "Google Cloud", unitedStates(37.4, -122.1));
    add({"3.0.0.0/8", "52.0.0.0/8", "54.0.0.0/8", "18.0.0.0/8"}, "AWS", unitedStates(39.0, -77.5));
    add({"13.64.0.0/11", "20.0.0.0/8", "40.64.0.0/10"}, "Microsoft Azure", unitedStates(47.6, -122.3));
    add({"204.79.197.0/24"}, "Microsoft CDN", unitedStates(47.6, -122.3));
    add({"23.32.0.0/11"}, "Akamai CDN", unitedStates(42.4, -71.0));
    add({"172.232.0.0/16", "45.33.0.0/16"}, "Linode", unitedStates(32.8, -96.8));
    add({"104.131.0.0/16", "159.65.0.0/16", "167.98.0.0/16"}, "DigitalOcean", unitedStates(40.7, -74.0));
    add({"95.217.0.0/16", "116.202.0.0/16", "168.119.0.0/16"}, "Hetzner Cloud", Place{u"DE", u"Germany", 52.5, 13.4});
    add({"185.220.100.0/22", "185.220.101.0/24"}, "Tor exit node", Place{u"DE", u"Germany", 51.2, 10.5});
    add({"199.249.224.0/21", "66.220.0.0/14"}, "Tor exit node", unitedStates(38.9, -77.0));
    add({"1.0.0.0/8"}, "APNIC", china);
    add({"14.0.0.0/8"}, "China Telecom", china);
    add({"27.0.0.0/8"}, "China Unicom", china);
    add({"36.0.0.0/8", "58.0.0.0/8"}, "China Telecom", china);
    add({"59.0.0.0/8"}, "China Unicom", china);
    add({"60.0.0.0/8"}, "China Telecom", china);
    add({"110.0.0.0/8"}, "China Mobile", china);
    add({"124.0.0.0/8"}, "China Unicom", china);
    add({"5.136.0.0/13", "37.9.0.0/16", "77.88.0.0/18", "213.180.193.0/24"}, "Yandex", russia);
    add({"46.0.0.0/8", "94.100.0.0/14"}, "Rostelecom", russia);
    add({"5.160.0.0/13", "91.98.0.0/15"}, "Iran Telecom", Place{u"IR", u"Iran", 35.7, 51.4});
    add({"175.45.176.0/22"}, "STAR-KP", Place{u"KP", u"North Korea", 39.0, 125.8});
    add({"104.200.64.0/18"}, "NordVPN", unitedStates(37.8, -97.8));
    add({"45.83.64.0/18"}, "NordVPN", Place{u"NL", u"Netherlands", 52.4, 4.9});
    add({"37.120.192.0/18"}, "Mullvad VPN", Place{u"DE", u"Germany", 52.5, 13.4});
    add({"193.138.218.0/24", "185.159.156.0/22"}, "Mullvad VPN", Place{u"SE", u"Sweden", 59.3, 18.1});
    add({"51.68.0.0/16", "135.125.0.0/16", "5.39.0.0/17"}, "OVH Cloud", Place{u"FR", u"France", 48.9, 2.3});
    add({"17.0.0.0/8"}, "Apple", unitedStates(37.3, -122.0));
    add({"151.101.0.0/16"}, "Fastly CDN", unitedStates(37.8, -122.4));
    add({"64.176.0.0/16", "149.28.0.0/16"}, "Vultr", unitedStates(40.7, -74.0));
    add({"73.0.0.0/8", "96.0.0.0/8"}, "Comcast", unitedStates(40.0, -75.0));
    add({"76.0.0.0/8"}, "AT&T Broadband", unitedStates(40.0, -95.0));
    add({"198.20.69.0/24", "198.20.70.0/24", "198.20.99.0/24", "66.240.192.0/19"}, "Shodan Scanner",
        unitedStates(37.8, -97.8));
    return rows;
}

} // namespace

std::optional<QString> geoCandidateIPv4(QStringView endpoint)
{
    QStringView rest = endpoint;
    if (rest.startsWith(u'['))
        rest = rest.sliced(1);
    const QStringView piece = AddressText::firstPiece(rest, u':');
    if (piece.isEmpty() || piece == u"0.0.0.0" || piece == u"127.0.0.1")
        return std::nullopt;
    return piece.toString();
}

std::optional<quint32> ipv4ToUInt32(QStringView dotted)
{
    const auto octets = AddressText::ipv4Octets(dotted);
    if (!octets)
        return std::nullopt;
    quint32 value = 0;
    for (quint32 octet : *octets)
        value = (value << 8) | octet;
    return value;
}

std::optional<CIDRBlock> compileCIDR(QStringView cidr)
{
    QList<QStringView> pieces;
    for (QStringView piece : QStringTokenizer(cidr, u'/', Qt::SkipEmptyParts))
        pieces.append(piece);
    if (pieces.size() != 2)
        return std::nullopt;
    const auto address = ipv4ToUInt32(pieces[0]);
    const auto prefix = AddressText::readDecimal32(pieces[1]);
    if (!address || !prefix || *prefix > 32)
        return std::nullopt;
    // Shifting a 32-bit value by 32 is undefined, so the empty prefix gets its mask spelt out.
    const quint32 mask = *prefix == 0 ? 0u : 0xFFFF'FFFFu << (32 - *prefix);
    return CIDRBlock{*address & mask, mask};
}

const QList<CompiledGeoRow>& compiledCIDRs()
{
    static const QList<CompiledGeoRow> table = buildTable();
    return table;
}

IPGeoClassifier::Geo classifyRemoteAddr(QStringView endpoint)
{
    const auto candidate = geoCandidateIPv4(endpoint);
    const auto value = candidate ? ipv4ToUInt32(*candidate) : std::nullopt;
    if (!value)
        return {std::nullopt, std::nullopt, QStringLiteral("Unknown"), std::nullopt, std::nullopt};
    for (const CompiledGeoRow& row : compiledCIDRs()) {
        if ((*value & row.block.mask) == row.block.base)
            return row.geo;
    }
    return {std::nullopt, std::nullopt, QStringLiteral("Public IP"), std::nullopt, std::nullopt};
}

namespace IPGeoClassifier {

Geo classify(QStringView endpoint)
{
    return classifyRemoteAddr(endpoint);
}

} // namespace IPGeoClassifier

} // namespace kestrov
