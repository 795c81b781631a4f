#pragma once

#include "views/WebPageLoadState.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace kestrov {

// What a web-page preview shows in place of the page: a symbol in a tint, a title, a body and, when the address
// forms a URL, the link "Open in browser" to it.
struct WebPagePlaceholder {
    QString symbol;
    QColor tint;
    QString title;
    QString body;
    std::optional<QUrl> link;

    bool operator==(const WebPagePlaceholder&) const = default;

    // How much of a failure's description the body keeps.
    static constexpr qsizetype messageLimit = 140;

    // The placeholder of `state` for the preview of `ip` whose address is `address`; none while the page shows.
    static std::optional<WebPagePlaceholder>
    forState(const WebPageLoadState& state, QStringView ip, const std::optional<QUrl>& address);
};

} // namespace kestrov
