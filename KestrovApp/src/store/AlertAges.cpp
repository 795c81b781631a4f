#include "store/AlertAges.h"

#include <QHash>

#include <algorithm>

namespace kestrov::AlertAges {

AppSnapshot carried(const AppSnapshot& previous, AppSnapshot collected)
{
    QHash<QUuid, QDateTime> firstSeen;
    for (const KestrovAlert& alert : previous.alerts)
        firstSeen.insert(alert.id, alert.timestamp);
    for (KestrovAlert& alert : collected.alerts) {
        const auto seen = firstSeen.constFind(alert.id);
        if (seen != firstSeen.cend() && seen->isValid() && *seen < alert.timestamp)
            alert.timestamp = *seen;
    }
    // Newest first, as the collector orders them: a condition that just appeared comes before those that lasted.
    std::ranges::stable_sort(collected.alerts, std::ranges::greater(), &KestrovAlert::timestamp);
    return collected;
}

} // namespace kestrov::AlertAges
