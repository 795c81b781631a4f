#include "slurm/SlurmJob.h"

#include <QHashFunctions>

namespace kestrov {

size_t qHash(const SlurmJob& job, size_t seed)
{
    return qHashMulti(seed, job.id, job.user, job.name, static_cast<int>(job.state), job.gpus, job.node, job.elapsed,
                      job.timeLeft, job.partition);
}

} // namespace kestrov
