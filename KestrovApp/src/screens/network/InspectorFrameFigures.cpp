#include "screens/network/InspectorFrameFigures.h"

#include <QLocale>

#include <algorithm>

namespace kestrov {

std::optional<ODNMHost> InspectorFrameFigures::selectedHost(const QList<ODNMHost>& hosts,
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

ODNMInspectorDetail InspectorFrameFigures::detail(const std::optional<ODNMHost>& host)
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

double InspectorFrameFigures::gaugeFraction(double score)
{
    if (!(score > 0.004))
        return 0.004;
    return std::min(score, 1.0);
}

QString InspectorFrameFigures::gaugeText(double score)
{
    return QLocale::c().toString(score, 'f', 2);
}

} // namespace kestrov
