#include "screens/network/NetworkFigures.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

bool usable(qreal length)
{
    return std::isfinite(length) && length > 0;
}

} // namespace

std::optional<NetworkSummary> NetworkFigures::activeSummary(const QList<NetworkSummary>& summaries,
                                                            const std::optional<QString>& selectedServerName)
{
    if (selectedServerName) {
        for (const NetworkSummary& summary : summaries) {
            if (summary.serverName == *selectedServerName)
                return summary;
        }
    }
    if (summaries.isEmpty())
        return std::nullopt;
    return summaries.first();
}

QStringList NetworkFigures::serverNames(const QList<NetworkSummary>& summaries)
{
    QStringList names;
    for (const NetworkSummary& summary : summaries)
        names.append(summary.serverName);
    return names;
}

std::optional<QString> NetworkFigures::keySelection(const QList<NetworkSummary>& summaries,
                                                    const std::optional<QString>& selectedServerName)
{
    if (selectedServerName)
        return selectedServerName;
    if (summaries.isEmpty())
        return std::nullopt;
    return summaries.first().serverName;
}

NetworkFigures::Sizes NetworkFigures::sizes(QSizeF area)
{
    Sizes sizes;
    sizes.bandHeight = usable(area.height()) ? std::clamp(0.17 * area.height(), qreal(132), qreal(186)) : 186;
    sizes.cardHeight = usable(sizes.bandHeight) ? std::max(sizes.bandHeight - 26, qreal(60)) : 160;
    sizes.inspectorWidth = usable(area.width()) ? std::clamp(0.26 * area.width(), qreal(300), qreal(384)) : 384;
    return sizes;
}

} // namespace kestrov
