#pragma once

#include "servers/ServerConfig.h"

namespace kestrov::test {

// alice's login on gpu-1 (connect time-out 8 s), with the wild-process limits 80 % CPU and 8 GiB.
inline ServerConfig terminationServer()
{
    ServerConfig server;
    server.name = QStringLiteral("gpu-1");
    server.host = QStringLiteral("gpu-1.lab");
    server.user = QStringLiteral("alice");
    server.connectTimeoutSeconds = 8;
    server.wildProcessCPUThreshold = 80;
    server.wildProcessMemoryGBThreshold = 8;
    return server;
}

} // namespace kestrov::test
