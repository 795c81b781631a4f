#pragma once

#include "termination/RemoteProcessTerminationFailureReason.h"

#include <QString>

#include <optional>

namespace kestrov {

// Whether a requester may signal a process, and the sentence that says why. It has no JSON form.
struct RemoteProcessTerminationEligibility {
    bool isEligible = false;
    std::optional<RemoteProcessTerminationFailureReason> rejectionReason{}; // none when eligible
    // The resource pressure that made a request that is not an administrator's eligible; none otherwise.
    std::optional<QString> pressureSummary{};
    QString message{};

    bool operator==(const RemoteProcessTerminationEligibility&) const = default;
};

size_t qHash(const RemoteProcessTerminationEligibility& eligibility, size_t seed = 0);

} // namespace kestrov
