#include "slurm/SlurmSubmitError.h"

namespace kestrov {

QString description(const SlurmSubmitError& error)
{
    return std::visit([](const auto& e) { return description(e); }, error);
}

} // namespace kestrov
