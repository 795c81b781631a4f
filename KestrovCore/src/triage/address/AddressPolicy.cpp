#include "triage/address/AddressPolicy.h"

#include "network/IPGeoEnricher.h"

#include <QtEndian>

#include <arpa/inet.h>

namespace kestrov {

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

bool TriageAddress::isProbeablePublicIPv4(QStringView address)
{
    return strictIPv4(address).has_value() && IPGeoEnricher::isPublicIPv4(address);
}

AddressPolicy TriageAddress::publicIPv4Policy()
{
    return [](QStringView address) { return isProbeablePublicIPv4(address); };
}

} // namespace kestrov
