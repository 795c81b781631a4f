#pragma once

#include "config/GatewayConfig.h"
#include "launcher/ProcessLauncher.h"

#include <QString>

#include <memory>

namespace kestrov {

// What the inference pages reach the services with: the gateway's configuration (its loopback ports, log files and
// the lab server's SSH destination), the ssh program and the launcher that runs it. The program uses the defaults;
// tests and captures point them at stand-ins on loopback.
struct InferencePageParts {
    GatewayConfig gateway = GatewayConfig::defaults();
    QString sshProgram = QStringLiteral("/usr/bin/ssh");
    // The real launcher when none is given.
    std::shared_ptr<const ProcessLauncher> launcher = {};
};

} // namespace kestrov
