#include "views/WebPagePlaceholder.h"

#include "design/tokens/SystemPalette.h"
#include "text/TextRules.h"

namespace kestrov {

std::optional<WebPagePlaceholder>
WebPagePlaceholder::forState(const WebPageLoadState& state, QStringView ip, const std::optional<QUrl>& address)
{
    using Kind = WebPageLoadState::Kind;
    switch (state.kind) {
    case Kind::loading:
        // The title says "http(s)" whatever the scheme.
        return WebPagePlaceholder{QStringLiteral("globe"), SystemPalette::indigo,
                                  QStringLiteral("Probing http(s)://") + ip.toString() + QStringLiteral("…"),
                                  QStringLiteral("Loading the page served at this address."), address};
    case Kind::loaded:
        return std::nullopt;
    case Kind::blank:
        return WebPagePlaceholder{QStringLiteral("doc.text.magnifyingglass"), SystemPalette::gray,
                                  QStringLiteral("Empty response"),
                                  QStringLiteral("The endpoint responded but returned no renderable HTML. Likely an "
                                                 "API or unauthenticated landing."),
                                  address};
    case Kind::failed:
        return WebPagePlaceholder{QStringLiteral("wifi.exclamationmark"), SystemPalette::orange,
                                  QStringLiteral("No webpage at this address"),
                                  state.message.left(TextRules::charactersEnd(state.message, messageLimit))
                                      + QStringLiteral("\n\nMost residential IPs and internal services don't serve "
                                                       "HTTP. The Live Source row still shows the reverse-DNS "
                                                       "hostname and ASN."),
                                  address};
    }
    return std::nullopt;
}

} // namespace kestrov
