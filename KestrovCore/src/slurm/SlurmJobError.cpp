#include "slurm/SlurmJobError.h"

namespace kestrov {

QString description(const SlurmJobError& error)
{
    return std::visit([](const auto& e) { return description(e); }, error);
}

} // namespace kestrov
