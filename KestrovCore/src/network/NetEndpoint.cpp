#include "network/NetEndpoint.h"

#include "network/AddressText.h"
#include "text/TextRules.h"

namespace kestrov::NetEndpoint {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Line breaks stay: only the blanks a column layout adds are removed.
QStringView trimSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && isSpaceOrTab(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpaceOrTab(text.back()))
        text.chop(1);
    return text;
}

} // namespace

Split split(QStringView raw)
{
    const QStringView text = trimSpacesAndTabs(raw);
    if (text.isEmpty())
        return {};

    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return {text.sliced(1).toString(), std::nullopt};
        Split out{text.sliced(1, close - 1).toString(), std::nullopt};
        const QStringView rest = text.sliced(close + 1);
        if (rest.size() >= 2 && rest.front() == u':')
            out.port = TextRules::readInt64(rest.sliced(1));
        return out;
    }

    if (text.count(u':') == 1) {
        const qsizetype colon = text.indexOf(u':');
        return {text.first(colon).toString(), TextRules::readInt64(text.sliced(colon + 1))};
    }
    return {text.toString(), std::nullopt};
}

QString host(QStringView raw)
{
    return split(raw).host;
}

std::optional<qint64> port(QStringView raw)
{
    return split(raw).port;
}

bool isNonRoutable(QStringView raw)
{
    const QString hostText = host(raw).toLower();
    if (hostText.isEmpty() || hostText == u"::1" || hostText == u"::")
        return true;

    if (hostText.contains(u':')) {
        if (const auto group = AddressText::firstGroupHex16(hostText)) {
            const quint16 v = *group;
            const bool linkLocal = (v & 0xFFC0) == 0xFE80;
            const bool uniqueLocal = (v & 0xFE00) == 0xFC00;
            const bool multicast = v >= 0xFF00;
            if (linkLocal || uniqueLocal || multicast)
                return true;
        }
    }

    // Numbers up to 65535 pass here; only the first two decide.
    const auto numbers = AddressText::strictOctets(hostText, 0xFFFF);
    return numbers && AddressText::isSpecialIPv4((*numbers)[0], (*numbers)[1]);
}

} // namespace kestrov::NetEndpoint
