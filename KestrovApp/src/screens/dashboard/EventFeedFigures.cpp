#include "screens/dashboard/EventFeedFigures.h"

#include "screens/dashboard/KPIBreakdowns.h"

#include <algorithm>

namespace kestrov::EventFeedFigures {

QList<LabEvent> events(const AppSnapshot& snapshot)
{
    QList<LabEvent> newest = snapshot.labEvents;
    std::ranges::stable_sort(newest, std::greater{}, &LabEvent::timestamp);
    newest.resize(std::min(newest.size(), shown));
    return newest;
}

QString rowText(const LabEvent& event)
{
    return event.message.isEmpty() ? event.title : event.message;
}

QColor dotColor(AlertSeverity severity)
{
    return KPIBreakdowns::severityColor(severity);
}

} // namespace kestrov::EventFeedFigures
