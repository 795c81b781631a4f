#include "collector/TelemetrySection.h"

#include "collection/MarkerSections.h"

#include <optional>

namespace kestrov {

namespace {

std::optional<TelemetrySection> sectionOfMarker(QStringView trimmedLine)
{
    static const QLatin1StringView prefix("__KESTROV_SECTION_");
    static const QLatin1StringView suffix("__");
    if (!trimmedLine.startsWith(prefix) || !trimmedLine.endsWith(suffix)
        || trimmedLine.size() < prefix.size() + suffix.size())
        return std::nullopt;
    return enumFromRawValue<TelemetrySection>(
        trimmedLine.sliced(prefix.size(), trimmedLine.size() - prefix.size() - suffix.size()));
}

} // namespace

QString sectionMarker(TelemetrySection section)
{
    return QStringLiteral("__KESTROV_SECTION_") + rawValue(section) + QStringLiteral("__");
}

TelemetryBundle parseTelemetryBundle(QStringView text)
{
    return cutAtMarkerLines<TelemetrySection>(text, sectionOfMarker, TelemetrySection::log);
}

QString sectionText(const TelemetryBundle& bundle, TelemetrySection section)
{
    return bundle.value(section);
}

} // namespace kestrov
