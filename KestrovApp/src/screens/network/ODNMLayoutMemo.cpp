#include "screens/network/ODNMLayoutMemo.h"

namespace kestrov {

const QList<ODNMHost>& ODNMLayoutMemo::cachedHosts(const NetworkSummary& summary)
{
    const ODNMHostsKey key = ODNMHostsKey::of(summary);
    if (hostsKey != key) {
        hosts = odnmBuildHosts(summary.connections, summary.sshEvents);
        hostsKey = key;
    }
    return hosts;
}

ODNMMapLayout ODNMLayoutMemo::cachedMapLayout(QSizeF size,
                                              const NetworkSummary& summary,
                                              const ODNMFirstAppearance& firstAppearance,
                                              const QDateTime& now)
{
    const ODNMLayoutSignature key{size.width(), size.height(), summary.serverName, summary.generatedAt};
    if (signature != key || !base) {
        // Labels keep 6 points from the canvas edges.
        const auto inner = [](qreal length) { return length - 12 > 1 ? length - 12 : qreal(1); };
        const ODNMChrome chrome{QRectF(6, 6, inner(size.width()), inner(size.height())), {}};
        base = odnmComputeBaseLayout(size, summary.connections, summary.sshEvents, chrome);
        signature = key;
    }
    return odnmApplyEntrance(*base, firstAppearance, now);
}

} // namespace kestrov
