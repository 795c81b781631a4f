#pragma once

#include "model/ProcessStat.h"
#include "servers/ServerConfig.h"

namespace kestrov {

// The limits a process is held to by the runaway and zombie rules. The alerts and the lab events of
// a pass both read them here, so a process that raises one also raises the other; termination reads
// them too, so the pressure it reports is the one the alerts saw.
namespace ProcessLimits {

// The configured CPU threshold in percent (as ps reports it), never below 50.
double cpuLimit(const ServerConfig& server);

// The configured resident-memory threshold in GiB, never below 1.
double memoryLimitGB(const ServerConfig& server);

// A runaway is critical from these multiples of its limit.
inline constexpr double criticalCPUFactor = 1.75;
inline constexpr double criticalMemoryFactor = 1.5;

// Whether the process state, upper-cased, holds "Z".
bool isZombie(const ProcessStat& process);

bool isOverCPULimit(const ProcessStat& process, const ServerConfig& server);
bool isOverMemoryLimit(const ProcessStat& process, const ServerConfig& server);

} // namespace ProcessLimits

} // namespace kestrov
