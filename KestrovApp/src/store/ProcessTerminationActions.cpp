// The store's process-termination actions (members of TelemetryStore): the processes screen asks
// through them, and the collector checks the request and the process again on the server.
#include "store/TelemetryStore.h"

#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"

#include <algorithm>

namespace kestrov {

namespace {

struct Requester {
    bool isAdmin = false;
    std::optional<QString> username;
};

// A superuser's rights, else the monitored user's; worked out anew for every request.
Requester generalRequester(const TelemetryStore& store)
{
    const std::optional<QString> username
        = store.viewerRole() == ViewerRole::user ? std::optional(store.monitorUsername()) : std::nullopt;
    return {store.isSuperuser(), username};
}

Requester ownProcessRequester(const TelemetryStore& store)
{
    return {false, store.monitorUsername()};
}

std::optional<RemoteProcessTerminationEligibility>
eligibility(const TelemetryStore& store, const ProcessStat& process, const Requester& requester)
{
    const QList<ServerConfig>& servers = store.configuredServers();
    const auto server = std::ranges::find(servers, process.serverName, &ServerConfig::name);
    if (server == servers.end())
        return std::nullopt;
    return RemoteTelemetryCollector::terminationEligibility(process, *server, requester.isAdmin, requester.username);
}

} // namespace

std::optional<RemoteProcessTerminationEligibility>
TelemetryStore::processTerminationEligibility(const ProcessStat& process) const
{
    return eligibility(*this, process, generalRequester(*this));
}

std::optional<RemoteProcessTerminationEligibility>
TelemetryStore::ownProcessTerminationEligibility(const ProcessStat& process) const
{
    return eligibility(*this, process, ownProcessRequester(*this));
}

QFuture<RemoteProcessTerminationResult> TelemetryStore::terminateProcess(const ProcessStat& process,
                                                                         RemoteProcessSignal signal)
{
    const Requester requester = generalRequester(*this);
    return requestTermination(process, signal, requester.isAdmin, requester.username);
}

QFuture<RemoteProcessTerminationResult> TelemetryStore::terminateOwnProcess(const ProcessStat& process,
                                                                            RemoteProcessSignal signal)
{
    const Requester requester = ownProcessRequester(*this);
    return requestTermination(process, signal, requester.isAdmin, requester.username);
}

// A sent signal is followed by one refresh, so the process table shows the change when the result
// arrives; a refusal or failure refreshes nothing.
QFuture<RemoteProcessTerminationResult>
TelemetryStore::requestTermination(const ProcessStat& process,
                                   RemoteProcessSignal signal,
                                   bool requesterIsAdmin,
                                   const std::optional<QString>& requesterUsername)
{
    return chain(m_parts.collector->terminateProcess(process, m_configuredServers, signal, requesterIsAdmin,
                                                     requesterUsername))
        .then(this,
              [this](const RemoteProcessTerminationResult& result) {
                  if (!result.isSuccess()) {
                      setActionError(result.message);
                      return readyFuture(result);
                  }
                  setActionError(std::nullopt);
                  return chain(refresh(false)).then(this, [result](bool) { return result; }).future();
              })
        .unwrap();
}

} // namespace kestrov
