#include "store/PopoverLists.h"

#include <algorithm>

namespace kestrov::PopoverLists {

namespace {

int categoryWeight(QStringView category)
{
    static constexpr std::pair<QStringView, int> weights[] = {
        {u"zombie_process", 0},     {u"process_anomaly", 1}, {u"training_activity", 2}, {u"notebook_activity", 3},
        {u"scheduler_activity", 4}, {u"login_activity", 10}, {u"command_activity", 20},
    };
    for (const auto& [name, weight] : weights) {
        if (category == name)
            return weight;
    }
    return 30;
}

int severityStep(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::info:
        return 0;
    case AlertSeverity::warning:
        return 1;
    case AlertSeverity::critical:
        return 2;
    }
    return 0;
}

bool isCapNotice(const QString& title, const QString& message)
{
    return title.contains(u"process table capped", Qt::CaseInsensitive)
        || message.contains(u"matches the configured cap", Qt::CaseInsensitive)
        || message.contains(u"raise process cap", Qt::CaseInsensitive);
}

template <typename T>
QList<T> withoutCapNotices(const QList<T>& items)
{
    QList<T> kept;
    std::ranges::copy_if(items, std::back_inserter(kept),
                         [](const T& item) { return !isCapNotice(item.title, item.message); });
    return kept;
}

QDate utcDay(const QDateTime& moment)
{
    return moment.toUTC().date();
}

} // namespace

int labEventRelevance(const LabEvent& event)
{
    return 40 + categoryWeight(event.category) - 20 * severityStep(event.severity);
}

bool labEventSort(const LabEvent& a, const LabEvent& b)
{
    const int relevanceA = labEventRelevance(a);
    const int relevanceB = labEventRelevance(b);
    if (relevanceA != relevanceB)
        return relevanceA < relevanceB;
    return a.timestamp > b.timestamp;
}

QList<LabEvent> visibleLabEvents(const QList<LabEvent>& events)
{
    return withoutCapNotices(events);
}

QList<KestrovAlert> visibleAlerts(const QList<KestrovAlert>& alerts)
{
    return withoutCapNotices(alerts);
}

QList<LabEvent> dailyTopLabEvents(const QList<LabEvent>& events, qsizetype limit, const QDateTime& now)
{
    const QList<LabEvent> visible = visibleLabEvents(events);
    if (visible.isEmpty() || limit <= 0)
        return {};
    const QDate today = utcDay(now);
    const bool todayHasEvents
        = std::ranges::any_of(visible, [&](const LabEvent& event) { return utcDay(event.timestamp) == today; });
    const QDate day = todayHasEvents
        ? today
        : utcDay(std::ranges::max(visible, {}, [](const LabEvent& event) { return event.timestamp; }).timestamp);

    QList<LabEvent> ofDay;
    std::ranges::copy_if(visible, std::back_inserter(ofDay),
                         [&](const LabEvent& event) { return utcDay(event.timestamp) == day; });
    std::ranges::stable_sort(ofDay, labEventSort);
    if (ofDay.size() > limit)
        ofDay.resize(limit);
    return ofDay;
}

} // namespace kestrov::PopoverLists
