#include "shell/popover/MenuNewsItem.h"

#include "design/tokens/SystemPalette.h"
#include "insight/ServerReach.h"
#include "json/UUIDText.h"
#include "store/PopoverLists.h"
#include "text/NumberText.h"

#include <algorithm>

namespace kestrov::MenuNewsItems {

namespace {

constexpr qsizetype shownItems = 4;
constexpr qsizetype shownEvents = 2;
constexpr qsizetype namedUsers = 3;

MenuNewsItem alertItem(const KestrovAlert& alert)
{
    const bool critical = alert.severity == AlertSeverity::critical;
    return {QStringLiteral("alert-") + uuidText(alert.id), alert.title, alert.message,
            critical ? QStringLiteral("exclamationmark.octagon.fill") : QStringLiteral("exclamationmark.triangle.fill"),
            critical ? SystemPalette::red : SystemPalette::orange};
}

MenuNewsItem trainingItem(const ProcessStat& p)
{
    const QString pid = QString::number(p.pid);
    return {QStringLiteral("training-") + p.serverName + u'-' + pid,
            p.owner + QStringLiteral(" has a training process"),
            QStringLiteral("pid ") + pid + QStringLiteral(" - ") + p.elapsed + QStringLiteral(" - ") + p.command,
            QStringLiteral("waveform.path.ecg"), SystemPalette::green};
}

QColor severityTint(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::warning:
        return SystemPalette::orange;
    case AlertSeverity::critical:
        return SystemPalette::red;
    case AlertSeverity::info:
        break;
    }
    return SystemPalette::cyan;
}

MenuNewsItem eventItem(const LabEvent& event)
{
    const bool login = event.category.contains(u"login");
    return {QStringLiteral("event-") + event.id, event.title, event.message,
            login ? QStringLiteral("person.crop.circle.badge.checkmark") : QStringLiteral("bell.badge.fill"),
            severityTint(event.severity)};
}

std::optional<MenuNewsItem> usersItem(const QList<FSUserAggregate>& users)
{
    QStringList active;
    for (const FSUserAggregate& user : users) {
        if (user.processCount > 0 || user.loginCount > 0)
            active.append(user.username);
    }
    if (active.isEmpty())
        return std::nullopt;
    const QString n = QString::number(active.size());
    return MenuNewsItem{QStringLiteral("users-") + n,
                        n + QStringLiteral(" visible user")
                            + (active.size() == 1 ? QStringLiteral("") : QStringLiteral("s")),
                        active.mid(0, namedUsers).join(u", "), QStringLiteral("person.2.fill"), SystemPalette::blue};
}

MenuNewsItem fleetItem(const AppSnapshot& snapshot)
{
    // Load, processes and draw are what servers report: with none read there is no figure to give.
    if (!ServerReaches::anyRead(snapshot)) {
        const qsizetype offline = ServerReaches::offline(snapshot).size();
        const QString detail = offline == 0 ? QStringLiteral("No server has been reached yet")
            : offline == 1                  ? QStringLiteral("1 server offline - nothing read")
                           : QString::number(offline) + QStringLiteral(" servers offline - nothing read");
        return {QStringLiteral("fleet-unknown-") + QString::number(offline), QStringLiteral("Fleet load unknown"),
                detail, QStringLiteral("gauge.with.dots.needle.67percent"), SystemPalette::orange};
    }
    const double utilization = snapshot.averageGPUUtilization();
    const QString u = wholeNumberText(utilization);
    const QString w = wholeNumberText(snapshot.totalPowerDrawW());
    return {QStringLiteral("fleet-") + u + u'-' + w, QStringLiteral("Fleet load is ") + u + QStringLiteral("% GPU"),
            QString::number(snapshot.activeProcessCount()) + QStringLiteral(" processes - ") + w
                + QStringLiteral(" W draw"),
            QStringLiteral("gauge.with.dots.needle.67percent"),
            utilization >= 60 ? SystemPalette::orange : SystemPalette::green};
}

} // namespace

QList<ProcessStat> trainingProcesses(const AppSnapshot& snapshot)
{
    QList<ProcessStat> training;
    std::ranges::copy_if(snapshot.processes, std::back_inserter(training), [](const ProcessStat& p) {
        return p.kind != ProcessKind::system && p.kind != ProcessKind::other;
    });
    std::ranges::stable_sort(training, std::ranges::greater(), &ProcessStat::cpuPercent);
    return training;
}

QList<MenuNewsItem> newsItems(const AppSnapshot& snapshot,
                              const QList<FSUserAggregate>& users,
                              const QList<LabEvent>& events,
                              const QList<KestrovAlert>& alerts)
{
    QList<MenuNewsItem> items;
    for (const KestrovAlert& alert : PopoverLists::visibleAlerts(alerts))
        items.append(alertItem(alert));
    if (const QList<ProcessStat> training = trainingProcesses(snapshot); !training.isEmpty())
        items.append(trainingItem(training.first()));
    for (const LabEvent& event : PopoverLists::visibleLabEvents(events).mid(0, shownEvents))
        items.append(eventItem(event));
    if (std::optional<MenuNewsItem> item = usersItem(users))
        items.append(*item);
    items.append(fleetItem(snapshot));
    return items.mid(0, shownItems);
}

} // namespace kestrov::MenuNewsItems
