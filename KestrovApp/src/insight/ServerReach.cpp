#include "insight/ServerReach.h"

#include <algorithm>

namespace kestrov::ServerReaches {

bool wasRead(const ServerSummary& server)
{
    return server.state != ServerConnectionState::offline;
}

ServerReach of(const AppSnapshot& snapshot, const QUuid& serverID, const QString& name)
{
    auto server = std::ranges::find(snapshot.servers, serverID, &ServerSummary::id);
    if (server == snapshot.servers.cend())
        server = std::ranges::find(snapshot.servers, name, &ServerSummary::name);
    if (server == snapshot.servers.cend())
        return ServerReach::notReached;
    return wasRead(*server) ? ServerReach::read : ServerReach::offline;
}

bool anyRead(const AppSnapshot& snapshot)
{
    return std::ranges::any_of(snapshot.servers, wasRead);
}

QList<ServerSummary> offline(const AppSnapshot& snapshot)
{
    QList<ServerSummary> servers;
    std::ranges::copy_if(snapshot.servers, std::back_inserter(servers),
                         [](const ServerSummary& server) { return !wasRead(server); });
    return servers;
}

std::optional<QString> word(ServerReach reach)
{
    switch (reach) {
    case ServerReach::read:
        return std::nullopt;
    case ServerReach::offline:
        return QStringLiteral("offline");
    case ServerReach::notReached:
        return QStringLiteral("waiting");
    }
    return std::nullopt;
}

} // namespace kestrov::ServerReaches
