#include "termination/RemoteProcessTerminationEligibility.h"

#include <QHashFunctions>

namespace kestrov {

size_t qHash(const RemoteProcessTerminationEligibility& eligibility, size_t seed)
{
    const auto& reason = eligibility.rejectionReason;
    const auto& summary = eligibility.pressureSummary;
    return qHashMulti(seed, eligibility.isEligible, reason.has_value(), reason ? rawValue(*reason) : QString(),
                      summary.has_value(), summary.value_or(QString()), eligibility.message);
}

} // namespace kestrov
