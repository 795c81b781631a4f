#include "screens/wizard/agent/AgentCapability.h"

#include <array>
#include <utility>

namespace kestrov {

namespace {

const std::array<std::pair<AgentCapability, QLatin1StringView>, 4> members{{
    {AgentCapability::gpuTelemetry, QLatin1StringView("gpuTelemetry")},
    {AgentCapability::processTable, QLatin1StringView("processTable")},
    {AgentCapability::usageSummaries, QLatin1StringView("usageSummaries")},
    {AgentCapability::logTail, QLatin1StringView("logTail")},
}};

} // namespace

AgentCapability AgentCapability::fromIdentifiers(const QStringList& identifiers)
{
    AgentCapability set;
    for (const QString& identifier : identifiers) {
        for (const auto& [member, name] : members) {
            if (identifier == name)
                set.insert(member);
        }
    }
    return set.isEmpty() ? recommended : set;
}

QStringList AgentCapability::identifiers() const
{
    QStringList names;
    for (const auto& [member, name] : members) {
        if (contains(member))
            names.append(name);
    }
    return names;
}

bool AgentCapability::insert(AgentCapability member)
{
    const bool was = contains(member);
    m_raw |= member.m_raw;
    return was;
}

bool AgentCapability::remove(AgentCapability member)
{
    const bool was = contains(member);
    m_raw &= ~member.m_raw;
    return was;
}

void AgentCapability::toggle(AgentCapability member)
{
    if (contains(member))
        remove(member);
    else
        insert(member);
}

} // namespace kestrov
