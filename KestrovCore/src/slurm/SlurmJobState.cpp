#include "slurm/SlurmJobState.h"

#include "text/TextRules.h"

namespace kestrov {

SlurmJobState slurmJobState(QStringView rawSlurmState)
{
    return enumFromRawValue<SlurmJobState>(TextRules::trimmed(rawSlurmState)).value_or(SlurmJobState::other);
}

} // namespace kestrov
