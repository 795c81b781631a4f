#pragma once

#include "model/NetworkSummary.h"
#include "screens/network/ODNMFirstAppearance.h"
#include "screens/network/ODNMHost.h"
#include "screens/network/ODNMHostsKey.h"
#include "screens/network/ODNMMapLayout.h"

#include <QSizeF>

#include <optional>

namespace kestrov {

// The key of a base layout. It holds the server name as well as the summary time, so a server whose summary
// carries the same time as another's never gets the other server's layout.
struct ODNMLayoutSignature {
    qreal width = 0;
    qreal height = 0;
    QString serverName;
    QDateTime generatedAt;
    bool operator==(const ODNMLayoutSignature&) const = default;
};

// The network map's one memo, kept for the life of the screen: the host list per summary, the base layout per
// canvas size and summary, and the layout drawn last (for hover and taps). Nothing observes it, so writing it
// while drawing costs nothing more.
class ODNMLayoutMemo {
public:
    std::optional<ODNMLayoutSignature> signature;
    std::optional<ODNMBaseLayout> base;
    std::optional<ODNMHostsKey> hostsKey;
    QList<ODNMHost> hosts;
    std::optional<ODNMMapLayout> lastDrawn;

    // The summary's hosts, built once per server name and summary time.
    const QList<ODNMHost>& cachedHosts(const NetworkSummary& summary);

    // The layout to draw or hit-test: the base is rebuilt when the canvas size or the summary changes; the
    // entrance is applied on every call, one walk over the hosts.
    ODNMMapLayout cachedMapLayout(QSizeF size,
                                  const NetworkSummary& summary,
                                  const ODNMFirstAppearance& firstAppearance,
                                  const QDateTime& now);
};

} // namespace kestrov
