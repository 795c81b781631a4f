#include "stage/ODNavCatalog.h"

#include "design/tokens/ODColor.h"
#include "threat/ODNMThreat.h"

namespace kestrov {

namespace ODNavCatalog {

namespace {

std::optional<ODNavBadgeValue> countBadge(qsizetype count, const QColor& tint)
{
    if (count < 1)
        return std::nullopt;
    return ODNavBadgeValue{QString::number(count), tint};
}

} // namespace

QColor dotColor(AppSection section)
{
    switch (section) {
    case AppSection::dashboard:
        return ODColor::green;
    case AppSection::myActivity:
        return ODColor::teal;
    case AppSection::runs:
    case AppSection::jobs:
        return ODColor::cyan;
    case AppSection::hardware:
        return ODColor::amber;
    case AppSection::processes:
        return ODColor::orange;
    case AppSection::controls:
        return ODColor::pink;
    case AppSection::aiDanth:
        return ODColor::pinkDeep;
    case AppSection::usage:
        return ODColor::purple;
    case AppSection::connectionMap:
        return ODColor::tealDeep;
    case AppSection::terminal:
        return ODColor::violet;
    case AppSection::alerts:
        return ODColor::red;
    case AppSection::labStory:
        return ODColor::indigo;
    case AppSection::servers:
        return ODColor::blue;
    case AppSection::settings:
        break;
    }
    return ODColor::textTertiary;
}

std::optional<ODNavBadgeValue> badge(AppSection section, const ODStageContext& context)
{
    switch (section) {
    case AppSection::alerts:
        return countBadge(context.snapshot.alerts.size(), ODColor::red);
    case AppSection::connectionMap:
        return countBadge(threateningSocketCount(context.snapshot), ODColor::amber);
    default:
        return std::nullopt;
    }
}

qsizetype threateningSocketCount(const AppSnapshot& snapshot)
{
    QList<SSHAuthEvent> events;
    for (const NetworkSummary& summary : snapshot.networkSummaries)
        events += summary.sshEvents;
    const ODSSHEvidenceTable evidence = ODNMThreat::evidence(events);
    qsizetype count = 0;
    for (const NetworkSummary& summary : snapshot.networkSummaries) {
        for (const NetworkConnectionStat& connection : summary.connections) {
            if (ODNMThreat::tint(ODNMThreat::score(connection, evidence)) >= ODThreatLevel::elevated)
                ++count;
        }
    }
    return count;
}

} // namespace ODNavCatalog

} // namespace kestrov
