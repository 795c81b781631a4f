#pragma once

#include "model/AppSnapshot.h"

#include <QList>

#include <algorithm>

namespace kestrov::test {

// The lab's two stand-in GPUs are shared by every test running at the time, and one of them may fill
// GPU 0 on purpose (the alerts screen's tests do): its VRAM alert and event are then the lab's true
// state, not something the pass under test did. These are a snapshot's alerts and events less those.
inline bool isSharedGPUTitle(const QString& title)
{
    return title == QStringLiteral("VRAM pressure") || title == QStringLiteral("GPU temperature high");
}

inline QList<KestrovAlert> passAlerts(const AppSnapshot& snapshot)
{
    QList<KestrovAlert> alerts;
    std::copy_if(snapshot.alerts.cbegin(), snapshot.alerts.cend(), std::back_inserter(alerts),
                 [](const KestrovAlert& alert) { return !isSharedGPUTitle(alert.title); });
    return alerts;
}

inline QList<LabEvent> passEvents(const AppSnapshot& snapshot)
{
    QList<LabEvent> events;
    std::copy_if(snapshot.labEvents.cbegin(), snapshot.labEvents.cend(), std::back_inserter(events),
                 [](const LabEvent& event) { return !isSharedGPUTitle(event.title); });
    return events;
}

} // namespace kestrov::test
