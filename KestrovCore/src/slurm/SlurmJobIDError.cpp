#include "slurm/SlurmJobIDError.h"

namespace kestrov {

QString description(const SlurmJobIDError& error)
{
    return QStringLiteral("Not a SLURM job id: ") + error.jobID;
}

} // namespace kestrov
