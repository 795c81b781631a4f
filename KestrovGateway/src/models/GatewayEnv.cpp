#include "models/GatewayEnv.h"

#include "text/TextRules.h"

namespace kestrov::GatewayEnv {

std::optional<QString> masterKey(QStringView text)
{
    for (QStringView line : text.split(u'\n')) {
        // A file written with CR LF ends each line in a CR, which is no part of the value.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || equals == line.size() - 1)
            continue;
        if (line.first(equals) != u"GATEWAY_MASTER_KEY")
            continue;
        const QStringView value = TextRules::trimmedSpacesAndTabs(line.sliced(equals + 1));
        if (value.isEmpty())
            return std::nullopt;
        return value.toString();
    }
    return std::nullopt;
}

} // namespace kestrov::GatewayEnv
