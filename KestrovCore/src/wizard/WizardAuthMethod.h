#pragma once

#include "wire/WireEnum.h"

namespace kestrov {

// How the new server's connection signs in: a private key file, or whatever the SSH agent holds.
enum class WizardAuthMethod { sshKey, agent };

template <>
struct EnumTable<WizardAuthMethod> {
    static constexpr std::array<EnumCase<WizardAuthMethod>, 2> cases{{
        {WizardAuthMethod::sshKey, "sshKey", "SSH Key"},
        {WizardAuthMethod::agent, "agent", "SSH Agent"},
    }};
};

} // namespace kestrov
