#include "collector/TelemetrySection.h"

#include "text/TextRules.h"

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
    TelemetryBundle bundle;
    std::optional<TelemetrySection> current;
    // Only line feeds cut: a carriage return or other break inside a tool's output stays in its line.
    for (const QStringView line : text.split(u'\n')) {
        if (const auto section = sectionOfMarker(TextRules::trimmed(line))) {
            current = section;
            // A repeated marker keeps what its section already holds.
            if (!bundle.contains(*section))
                bundle.insert(*section, QString());
            continue;
        }
        if (current) {
            QString& content = bundle[*current];
            content += line;
            content += u'\n';
        }
    }
    return bundle;
}

QString sectionText(const TelemetryBundle& bundle, TelemetrySection section)
{
    return bundle.value(section);
}

} // namespace kestrov
