#include "network/NetworkScript.h"

#include "collection/MarkerSections.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrov {

namespace {

// Asked of every line of a busy server's socket table: a line that cannot be a marker costs no text made.
std::optional<NetworkSection> sectionOfMarker(QStringView trimmedLine)
{
    static const QLatin1StringView prefix("__KESTROV_NETWORK_");
    if (!trimmedLine.startsWith(prefix))
        return std::nullopt;
    static const QList<std::pair<QString, NetworkSection>> markers = [] {
        QList<std::pair<QString, NetworkSection>> all;
        for (const NetworkSection section : allCases<NetworkSection>())
            all.append({networkSectionMarker(section), section});
        return all;
    }();
    for (const auto& [marker, section] : markers) {
        if (trimmedLine == marker)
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
        // Read by the shell itself: a cat was two processes a pass.
        QStringLiteral("{ mapfile -t n < /proc/net/dev && printf '%s\\n' \"${n[@]}\"; } 2>/dev/null || true"),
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
