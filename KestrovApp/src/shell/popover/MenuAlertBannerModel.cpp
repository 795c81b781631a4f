#include "shell/popover/MenuAlertBannerModel.h"

#include "design/tokens/SystemPalette.h"
#include "network/IPGeoEnricher.h"
#include "text/TextRules.h"

namespace kestrov::MenuAlertBannerModel {

namespace {

bool splitsAddresses(QChar c)
{
    static constexpr QStringView separators = u" \t\n\r,;()[]{}<>\"'`";
    return separators.contains(c);
}

QStringView withoutSentencePunctuation(QStringView piece)
{
    static constexpr QStringView punctuation = u".:/!?";
    while (!piece.isEmpty() && punctuation.contains(piece.front()))
        piece = piece.sliced(1);
    while (!piece.isEmpty() && punctuation.contains(piece.back()))
        piece.chop(1);
    return piece;
}

} // namespace

std::optional<QString> firstPublicIPv4(QStringView text)
{
    for (QStringView piece : TextRules::splitRuns(text, splitsAddresses)) {
        const std::optional<QString> address = IPGeoEnricher::extractIPv4(withoutSentencePunctuation(piece));
        if (address && IPGeoEnricher::isPublicIPv4(*address))
            return address;
    }
    return std::nullopt;
}

std::optional<QString> triageAddress(const KestrovAlert& alert)
{
    if (std::optional<QString> address = firstPublicIPv4(alert.message))
        return address;
    return firstPublicIPv4(alert.title);
}

QColor severityColor(const KestrovAlert& alert)
{
    return alert.severity == AlertSeverity::critical ? SystemPalette::red : SystemPalette::orange;
}

QString severitySymbol(const KestrovAlert& alert)
{
    return alert.severity == AlertSeverity::critical ? QStringLiteral("xmark.octagon.fill")
                                                     : QStringLiteral("exclamationmark.triangle.fill");
}

QString helpText(const KestrovAlert& alert)
{
    const std::optional<QString> address = triageAddress(alert);
    return address ? QStringLiteral("Open the live map and run Opus 4.7 triage on ") + *address : QString();
}

} // namespace kestrov::MenuAlertBannerModel
