#pragma once

#include "config/GatewayConfig.h"
#include "labstatus/DiscoveredService.h"
#include "registry/Service.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The services the gateway library knows: the built-ins (sondrel and the LLM gateway on this
// machine, the lab server's agent and its vLLM server) and those the lab server reports listening.
struct ServiceRegistry {
    struct MergeResult;

    QList<Service> services;

    bool operator==(const ServiceRegistry&) const = default;

    // The built-in services in the order sondrel, gateway, quarn-agent, vllm, on `quarnHost` when
    // given, else on the configuration's host. A local service whose loopback URL cannot be formed
    // from its configured port is left out.
    static QList<Service> builtins(const GatewayConfig& config, const std::optional<QString>& quarnHost);

    // These services followed by one for each discovered service of a known kind (ollama, jupyter,
    // oriv-danth) on `host`; the others of unknown kind apart. Ports 22, 53, 111 and 9100 and the
    // kinds the built-ins stand for (vllm, sondrel) are dropped.
    MergeResult merging(const QList<DiscoveredService>& discovered, const QString& host) const;
};

struct ServiceRegistry::MergeResult {
    ServiceRegistry known;
    QList<DiscoveredService> unknown;

    bool operator==(const MergeResult&) const = default;
};

} // namespace kestrov
