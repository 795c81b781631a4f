#include "screens/network/NetworkInspectorFigures.h"

#include <QLocale>

#include <algorithm>

namespace kestrov {

std::optional<ODNMHost> NetworkInspectorFigures::selectedHost(const QList<ODNMHost>& hosts,
                                                              const std::optional<QString>& selectedID)
{
    if (!selectedID)
        return std::nullopt;
    for (const ODNMHost& host : hosts) {
        if (host.id == *selectedID)
            return host;
    }
    return std::nullopt;
}

ODNMInspectorDetail NetworkInspectorFigures::detail(const std::optional<ODNMHost>& host)
{
    if (!host)
        return ODNMInspectorDetail::summary;
    const qsizetype n = host->connections.size();
    const qsizetype m = host->sshEvents.size();
    if (m == 0)
        return n == 1 ? ODNMInspectorDetail::connection : ODNMInspectorDetail::host;
    if (m == 1 && n == 0)
        return ODNMInspectorDetail::ssh;
    return ODNMInspectorDetail::host;
}

double NetworkInspectorFigures::gaugeFraction(double score)
{
    if (!(score > 0.004))
        return 0.004;
    return std::min(score, 1.0);
}

QString NetworkInspectorFigures::gaugeText(double score)
{
    return QLocale::c().toString(score, 'f', 2);
}

} // namespace kestrov
