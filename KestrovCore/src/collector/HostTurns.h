#pragma once

#include "servers/ServerConfig.h"

#include <QFuture>
#include <QList>

#include <functional>

namespace kestrov {

// Starts the collections of one pass so that at most `perHost` of them are under way on any one
// machine (host and port) at once; the others wait their turn, in the order given, and start as
// soon as one of that machine's ends. Machines do not wait for each other. A command's time limit
// counts from its start, so records that share a busy machine are no longer timed while they queue
// behind each other's scripts.
//
// `start` runs on the calling thread for the first turns and on the thread that ended a turn for
// the others. The futures, one per server in the given order, finish when that server's collection
// has (also when it was cancelled).
class HostTurns {
public:
    using Start = std::function<QFuture<void>(const ServerConfig&)>;

    static QList<QFuture<void>> run(const QList<ServerConfig>& servers, qsizetype perHost, Start start);

    // The machine a record's commands run on, for the count of turns.
    static QString machine(const ServerConfig& server);
};

} // namespace kestrov
