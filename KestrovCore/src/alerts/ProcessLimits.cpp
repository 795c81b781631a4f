#include "alerts/ProcessLimits.h"

namespace kestrov::ProcessLimits {

namespace {

constexpr double cpuFloor = 50.0;
constexpr double memoryFloorGB = 1.0;

} // namespace

double cpuLimit(const ServerConfig& server)
{
    return server.wildProcessCPUThreshold > cpuFloor ? server.wildProcessCPUThreshold : cpuFloor;
}

double memoryLimitGB(const ServerConfig& server)
{
    return server.wildProcessMemoryGBThreshold > memoryFloorGB ? server.wildProcessMemoryGBThreshold : memoryFloorGB;
}

bool isZombie(const ProcessStat& process)
{
    return process.state.contains(u'Z', Qt::CaseInsensitive);
}

bool isOverCPULimit(const ProcessStat& process, const ServerConfig& server)
{
    return process.cpuPercent >= cpuLimit(server);
}

bool isOverMemoryLimit(const ProcessStat& process, const ServerConfig& server)
{
    return process.residentMemoryGB() >= memoryLimitGB(server);
}

} // namespace kestrov::ProcessLimits
