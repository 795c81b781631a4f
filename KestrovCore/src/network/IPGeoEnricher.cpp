#include "network/IPGeoEnricher.h"

#include "network/AddressText.h"

namespace kestrov {

namespace {

bool fourValidOctets(QStringView text)
{
    return AddressText::strictOctets(text, 255).has_value();
}

} // namespace

std::optional<QString> IPGeoEnricher::extractIPv4(QStringView token)
{
    if (token.startsWith(u'['))
        return std::nullopt;
    const qsizetype colon = token.indexOf(u':');
    const QStringView candidate = colon < 0 ? token : token.first(colon);
    if (!fourValidOctets(candidate))
        return std::nullopt;
    return candidate.toString();
}

bool IPGeoEnricher::isPublicIPv4(QStringView address)
{
    const auto octets = AddressText::ipv4Octets(address);
    return octets && !AddressText::isSpecialIPv4((*octets)[0], (*octets)[1]);
}

} // namespace kestrov
