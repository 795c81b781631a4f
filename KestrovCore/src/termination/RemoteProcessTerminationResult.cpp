#include "termination/RemoteProcessTerminationResult.h"

#include <QHashFunctions>

namespace kestrov {

namespace {

size_t hashProcess(const ProcessStat& p)
{
    return qHashMulti(0, p.serverName, p.pid, p.parentPID, p.owner, p.state, p.cpuPercent, p.memoryPercent,
                      p.residentMemoryKB, p.gpuMemoryMB.has_value(), p.gpuMemoryMB.value_or(0.0),
                      p.gpuBusID.has_value(), p.gpuBusID.value_or(QString()), p.elapsed, p.executable, p.command,
                      rawValue(p.kind), p.capturedAt);
}

} // namespace

size_t qHash(const RemoteProcessTerminationResult& result, size_t seed)
{
    const auto& reason = result.failureReason;
    const auto& process = result.process;
    return qHashMulti(seed, rawValue(result.status), reason.has_value(), reason ? rawValue(*reason) : QString(),
                      result.serverName, result.pid, rawValue(result.signal), result.message, process.has_value(),
                      process ? hashProcess(*process) : size_t(0), rawValue(result.verification));
}

} // namespace kestrov
