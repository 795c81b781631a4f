#include "network/NetworkScript.h"

#include "collection/MarkerSections.h"

#include <QStringList>

#include <optional>

namespace kestrov {

namespace {

std::optional<NetworkSection> sectionOfMarker(QStringView trimmedLine)
{
    for (const NetworkSection section : allCases<NetworkSection>()) {
        if (trimmedLine == networkSectionMarker(section))
            return section;
    }
    return std::nullopt;
}

} // namespace

QString networkSectionMarker(NetworkSection section)
{
    return QStringLiteral("__KESTROV_NETWORK_") + rawValue(section).toUpper() + QStringLiteral("__");
}

QString networkScript()
{
    return QStringList{
        markerTokenLine(),
        markerPrintLine(networkSectionMarker(NetworkSection::ip)),
        QStringLiteral("command -v ip >/dev/null 2>&1 && ip -brief address 2>/dev/null || true"),
        markerPrintLine(networkSectionMarker(NetworkSection::dev)),
        QStringLiteral("cat /proc/net/dev 2>/dev/null || true"),
        markerPrintLine(networkSectionMarker(NetworkSection::ss)),
        QStringLiteral("command -v ss >/dev/null 2>&1 && ss -H -tunap 2>/dev/null || true"),
    }
        .join(u'\n');
}

NetworkBundle parseNetworkTelemetryBundle(QStringView output)
{
    return cutAtMarkerLines<NetworkSection>(output, sectionOfMarker);
}

} // namespace kestrov
