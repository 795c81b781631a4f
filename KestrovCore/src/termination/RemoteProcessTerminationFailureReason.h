#pragma once

#include "wire/WireEnum.h"

#include <array>

namespace kestrov {

// Why a termination request was refused or failed.
enum class RemoteProcessTerminationFailureReason {
    notAdmin,
    notProcessOwner,
    invalidPID,
    missingServerName,
    serverNotFound,
    ambiguousServerName,
    serverDisabled,
    processMismatch,
    processNotFound,
    telemetryHelper,
    protectedSystemProcess,
    zombieProcess,
    noResourcePressure,
    sshFailure,
};

template <>
struct EnumTable<RemoteProcessTerminationFailureReason> {
    using R = RemoteProcessTerminationFailureReason;
    static constexpr std::array<EnumCase<R>, 14> cases{{
        {R::notAdmin, "notAdmin", "notAdmin"},
        {R::notProcessOwner, "notProcessOwner", "notProcessOwner"},
        {R::invalidPID, "invalidPID", "invalidPID"},
        {R::missingServerName, "missingServerName", "missingServerName"},
        {R::serverNotFound, "serverNotFound", "serverNotFound"},
        {R::ambiguousServerName, "ambiguousServerName", "ambiguousServerName"},
        {R::serverDisabled, "serverDisabled", "serverDisabled"},
        {R::processMismatch, "processMismatch", "processMismatch"},
        {R::processNotFound, "processNotFound", "processNotFound"},
        {R::telemetryHelper, "telemetryHelper", "telemetryHelper"},
        {R::protectedSystemProcess, "protectedSystemProcess", "protectedSystemProcess"},
        {R::zombieProcess, "zombieProcess", "zombieProcess"},
        {R::noResourcePressure, "noResourcePressure", "noResourcePressure"},
        {R::sshFailure, "sshFailure", "sshFailure"},
    }};
};

} // namespace kestrov
