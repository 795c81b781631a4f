#include "triage/address/AddressPolicy.h"

#include <QtEndian>

#include <algorithm>
#include <array>

#include <arpa/inet.h>

namespace kestrov {

namespace {

struct Block {
    quint32 base;
    int prefix;
};

constexpr quint32 ipv4(quint32 a, quint32 b, quint32 c, quint32 d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// IPv4 blocks no traffic of ours goes to: the special-purpose blocks that are not globally reachable, the
// deprecated 6to4 relay anycast block, multicast and the reserved rest up to the broadcast address.
constexpr std::array<Block, 16> unreachableIPv4{{
    {ipv4(0, 0, 0, 0), 8}, // "this network"
    {ipv4(10, 0, 0, 0), 8}, // private
    {ipv4(100, 64, 0, 0), 10}, // shared address space
    {ipv4(127, 0, 0, 0), 8}, // loopback
    {ipv4(169, 254, 0, 0), 16}, // link-local
    {ipv4(172, 16, 0, 0), 12}, // private
    {ipv4(192, 0, 0, 0), 24}, // protocol assignments
    {ipv4(192, 0, 2, 0), 24}, // documentation
    {ipv4(192, 88, 99, 0), 24}, // 6to4 relay anycast (deprecated)
    {ipv4(192, 168, 0, 0), 16}, // private
    {ipv4(198, 18, 0, 0), 15}, // benchmarking
    {ipv4(198, 51, 100, 0), 24}, // documentation
    {ipv4(203, 0, 113, 0), 24}, // documentation
    {ipv4(224, 0, 0, 0), 4}, // multicast
    {ipv4(240, 0, 0, 0), 4}, // reserved, and the limited broadcast address
    {ipv4(255, 255, 255, 255), 32},
}};

bool inBlock(quint32 address, const Block& block)
{
    const quint32 mask = block.prefix == 0 ? 0 : ~quint32(0) << (32 - block.prefix);
    return (address & mask) == block.base;
}

bool isGloballyReachableIPv4(quint32 address)
{
    return std::ranges::none_of(unreachableIPv4, [address](const Block& block) { return inBlock(address, block); });
}

bool isGloballyReachableIPv6(const std::array<quint8, 16>& bytes)
{
    const quint32 first32 = qFromBigEndian<quint32>(bytes.data());
    // Only 2000::/3 is handed out as global unicast: ::/8 (loopback, unspecified, mapped IPv4), 100::/64,
    // 5f00::/16, fc00::/7, fe80::/10 and ff00::/8 all lie outside it.
    if ((bytes[0] & 0xe0) != 0x20)
        return false;
    if ((first32 & 0xfffffe00) == 0x20010000) // 2001::/23, protocol assignments (Teredo, benchmarking, ...)
        return false;
    if (first32 == 0x20010db8) // 2001:db8::/32, documentation
        return false;
    if ((first32 & 0xfffff000) == 0x3fff0000) // 3fff::/20, documentation
        return false;
    if ((first32 >> 16) == 0x2002) // 2002::/16, 6to4: the IPv4 address it carries decides
        return isGloballyReachableIPv4(qFromBigEndian<quint32>(bytes.data() + 2));
    return true;
}

} // namespace

std::optional<quint32> TriageAddress::strictIPv4(QStringView address)
{
    // inet_pton reads exactly four decimal parts; anything longer than a dotted quad is no address.
    if (address.size() > 15)
        return std::nullopt;
    // Characters outside Latin-1 become '?', which no address holds.
    const QByteArray latin1 = address.toLatin1();
    if (latin1.contains('\0'))
        return std::nullopt;
    in_addr parsed{};
    if (inet_pton(AF_INET, latin1.constData(), &parsed) != 1)
        return std::nullopt;
    return qFromBigEndian(parsed.s_addr);
}

bool TriageAddress::isGloballyReachable(QStringView address)
{
    if (const std::optional<quint32> v4 = strictIPv4(address))
        return isGloballyReachableIPv4(*v4);
    // The longest IPv6 text ("ffff:...:255.255.255.255") has 45 characters; a zone ("%eth0") is refused by
    // inet_pton, as it names an interface of this machine.
    if (address.size() > 45)
        return false;
    const QByteArray latin1 = address.toLatin1();
    if (latin1.contains('\0'))
        return false;
    std::array<quint8, 16> bytes{};
    if (inet_pton(AF_INET6, latin1.constData(), bytes.data()) != 1)
        return false;
    return isGloballyReachableIPv6(bytes);
}

bool TriageAddress::isProbeablePublicIPv4(QStringView address)
{
    return strictIPv4(address).has_value() && isGloballyReachable(address);
}

AddressPolicy TriageAddress::publicIPv4Policy()
{
    return [](QStringView address) { return isProbeablePublicIPv4(address); };
}

AddressPolicy TriageAddress::globallyReachablePolicy()
{
    return [](QStringView address) { return isGloballyReachable(address); };
}

} // namespace kestrov
