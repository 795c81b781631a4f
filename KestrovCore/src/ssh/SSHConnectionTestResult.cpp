#include "ssh/SSHConnectionTestResult.h"

#include <QHashFunctions>

namespace kestrov {

size_t qHash(const SSHConnectionTestResult& result, size_t seed)
{
    const bool hasPath = result.nvidiaSMIPath.has_value();
    return qHashMulti(seed, result.serverName, result.hostname, hasPath, result.nvidiaSMIPath.value_or(QString()),
                      result.message);
}

} // namespace kestrov
