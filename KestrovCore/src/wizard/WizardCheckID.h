#pragma once

#include "wire/WireEnum.h"

namespace kestrov {

// The connection checks of the wizard's verify step, in the order in which they run.
enum class WizardCheckID { reachable, sshAuth, agentHealth, agentCapabilities };

template <>
struct EnumTable<WizardCheckID> {
    static constexpr std::array<EnumCase<WizardCheckID>, 4> cases{{
        {WizardCheckID::reachable, "reachable", "Reachable"},
        {WizardCheckID::sshAuth, "sshAuth", "SSH authentication"},
        {WizardCheckID::agentHealth, "agentHealth", "Telemetry agent"},
        {WizardCheckID::agentCapabilities, "agentCapabilities", "Agent version + capabilities"},
    }};
};

} // namespace kestrov
