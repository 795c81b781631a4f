#pragma once

#include "model/ProcessStat.h"
#include "termination/RemoteProcessSignal.h"
#include "termination/RemoteProcessTerminationFailureReason.h"
#include "termination/RemoteProcessTerminationStatus.h"
#include "termination/RemoteProcessTerminationVerification.h"

#include <QString>

#include <optional>

namespace kestrov {

// Every outcome of a termination request, refusals and failures included, with the sentence the user
// reads. It has no JSON form.
struct RemoteProcessTerminationResult {
    RemoteProcessTerminationStatus status = RemoteProcessTerminationStatus::rejected;
    std::optional<RemoteProcessTerminationFailureReason> failureReason{}; // none exactly when sent
    // The configured server's name once the request found it; before that the requested name, trimmed.
    QString serverName{};
    qint64 pid = 0; // as requested
    RemoteProcessSignal signal = RemoteProcessSignal::terminate;
    QString message{};
    // The row the outcome speaks of: the row the requester selected, or the row read on the server
    // just before the signal once that has been read and accepted.
    std::optional<ProcessStat> process{};
    RemoteProcessTerminationVerification verification = RemoteProcessTerminationVerification::unknown;

    bool isSuccess() const { return status == RemoteProcessTerminationStatus::sent; }

    bool operator==(const RemoteProcessTerminationResult&) const = default;
};

size_t qHash(const RemoteProcessTerminationResult& result, size_t seed = 0);

} // namespace kestrov
