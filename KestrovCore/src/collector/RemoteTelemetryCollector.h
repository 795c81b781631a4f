#pragma once

#include "collector/CollectionContext.h"
#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QFuture>
#include <QList>

#include <memory>

namespace kestrov {

// Turns the configured servers into one snapshot: one collection pass reads every enabled server at
// once, each from its telemetry agent or its collection script over SSH, and merges what they gave.
// It keeps nothing between passes; copies are cheap and share only the context's runner and stores.
//
// collect() returns at once and may run beside an earlier pass (passes share nothing). Its future
// always finishes with a snapshot, on a pool thread (at once when no server is enabled): continue it
// with .then(context, ...). A server
// that cannot be read becomes an offline entry with a critical alert and a lab event; the pass itself
// never fails. No thread waits for a remote command, so a pass lasts about as long as its slowest
// server, however many servers there are.
class RemoteTelemetryCollector {
public:
    // The program's collector: the desktop's password store, the process-wide address cache, the
    // system clock.
    explicit RemoteTelemetryCollector(std::shared_ptr<const TelemetryCommandRunning> runner,
                                      IngestionHook onIngestionBytes = {});
    explicit RemoteTelemetryCollector(CollectionContext context);

    // The enabled servers, in order, collected into one snapshot stamped after the last of them
    // finished. Without an enabled server: AppSnapshot::empty() itself, and nothing runs.
    QFuture<AppSnapshot> collect(const QList<ServerConfig>& servers) const;

    const CollectionContext& context() const { return m_context; }

private:
    CollectionContext m_context;
};

} // namespace kestrov
