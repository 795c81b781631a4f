#include "model/SharedEnums.h"

namespace kestrov::DashboardRunStates {

namespace {

struct BadgeCase {
    DashboardRunState value;
    const char* rawValue;
    const char* label;
};

constexpr std::array<BadgeCase, 4> badgeCases{{
    {DashboardRunState::alive, "alive", "RUN ALIVE"},
    {DashboardRunState::warmingUp, "warmingUp", "WARMING UP"},
    {DashboardRunState::stalled, "stalled", "STALLED"},
    {DashboardRunState::idle, "idle", "NO ACTIVE RUN"},
}};

const BadgeCase& caseOf(DashboardRunState state)
{
    return badgeCases[static_cast<std::size_t>(state)];
}

} // namespace

QString rawValue(DashboardRunState state)
{
    return QString::fromLatin1(caseOf(state).rawValue);
}

QString label(DashboardRunState state)
{
    return QString::fromLatin1(caseOf(state).label);
}

std::optional<DashboardRunState> fromRawValue(QStringView text)
{
    for (const auto& c : badgeCases) {
        if (text == QLatin1StringView(c.rawValue))
            return c.value;
    }
    return std::nullopt;
}

DashboardRunState derive(double maxGPUUtil,
                         bool hasTrainingProcess,
                         std::optional<double> secondsSinceLogUpdate,
                         std::optional<RunStatus> runStatus)
{
    if (runStatus == RunStatus::stalled)
        return DashboardRunState::stalled;
    if (runStatus == RunStatus::failed || runStatus == RunStatus::completed)
        return DashboardRunState::idle;
    if (!hasTrainingProcess)
        return maxGPUUtil >= 40 ? DashboardRunState::alive : DashboardRunState::idle;

    const bool logQuiet = !secondsSinceLogUpdate || *secondsSinceLogUpdate > 180;
    if (maxGPUUtil < 10 && logQuiet)
        return DashboardRunState::stalled;
    if (maxGPUUtil < 40)
        return DashboardRunState::warmingUp;
    return DashboardRunState::alive;
}

} // namespace kestrov::DashboardRunStates
