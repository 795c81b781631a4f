#include "screens/alerts/AlertsFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/alerts/AlertSeverityStyle.h"

#include <algorithm>

namespace kestrov::AlertsFigures {

namespace {

QColor outline(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::info:
        break;
    case AlertSeverity::warning:
        return ODColor::withOpacity(ODColor::amber, 0.22);
    case AlertSeverity::critical:
        return ODColor::withOpacity(ODColor::red, 0.30);
    }
    return ODColor::panelBorder;
}

} // namespace

QList<KestrovAlert> sortedAlerts(const QList<KestrovAlert>& alerts)
{
    QList<KestrovAlert> sorted = alerts;
    std::ranges::stable_sort(sorted,
                             [](const KestrovAlert& a, const KestrovAlert& b) { return a.timestamp > b.timestamp; });
    return sorted;
}

ODAlertRowFigures row(const KestrovAlert& alert, const QDateTime& now)
{
    return {alert.id,
            alert.title,
            ODFmt::ago(alert.timestamp, now),
            alert.message,
            AlertSeverityStyle::color(alert.severity),
            alert.severity == AlertSeverity::critical,
            outline(alert.severity),
            alert.serverName,
            odAlertJumpAction(alert),
            QStringLiteral("Open %1 detail").arg(alert.title)};
}

ODAlertsFigures make(const AppSnapshot& snapshot, const QDateTime& now)
{
    ODAlertsFigures figures;
    for (const KestrovAlert& alert : snapshot.alerts) {
        switch (alert.severity) {
        case AlertSeverity::info:
            ++figures.info;
            break;
        case AlertSeverity::warning:
            ++figures.warning;
            break;
        case AlertSeverity::critical:
            ++figures.critical;
            break;
        }
    }
    figures.pills = {
        {QString::number(figures.critical) + QStringLiteral(" critical"), ODColor::red,
         ODColor::withOpacity(ODColor::red, 0.35)},
        {QString::number(figures.warning) + QStringLiteral(" warning"), ODColor::amber,
         ODColor::withOpacity(ODColor::amber, 0.35)},
        {QString::number(figures.info) + QStringLiteral(" info"), ODColor::textTertiary,
         QColor::fromRgbF(0.549f, 0.627f, 0.863f, 0.25f)},
    };
    const QList<KestrovAlert> sorted = sortedAlerts(snapshot.alerts);
    figures.rows.reserve(sorted.size());
    for (const KestrovAlert& alert : sorted)
        figures.rows.append(row(alert, now));
    return figures;
}

std::optional<KestrovAlert> alertWithID(const AppSnapshot& snapshot, const QUuid& id)
{
    const auto found = std::ranges::find(snapshot.alerts, id, &KestrovAlert::id);
    return found == snapshot.alerts.end() ? std::nullopt : std::optional(*found);
}

} // namespace kestrov::AlertsFigures
