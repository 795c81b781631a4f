#pragma once

#include "access/SSHAccessResult.h"
#include "collector/CollectionContext.h"
#include "servers/ServerConfig.h"

#include <QFuture>

namespace kestrov {

// The server's SSH login events from its sshd log and, at most every 900 s (the context's
// public-address cache), its own public address, read by one short script beside the bundle. Never
// fails: an error gives no events, the cached address and the status "unknown". Never blocks the
// caller.
//
// Not built yet: answers at once with no events, no address, an empty log and the status "unknown".
QFuture<SSHAccessResult> collectSSHAuthAndServerIP(const CollectionContext& context, const ServerConfig& server);

} // namespace kestrov
