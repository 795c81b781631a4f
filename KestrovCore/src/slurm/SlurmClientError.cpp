#include "slurm/SlurmClientError.h"

namespace kestrov {

QString description(const SlurmClientError& error)
{
    if (error.message.isEmpty())
        return QStringLiteral("sbatch did not return a job id");
    return QStringLiteral("sbatch failed: ") + error.message;
}

} // namespace kestrov
