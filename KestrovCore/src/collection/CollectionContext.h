#pragma once

#include "collection/KnownTrainingLogs.h"
#include "collection/PublicIPCache.h"
#include "collection/RetentionAppendMemory.h"
#include "collection/SSHAccessSettings.h"
#include "secrets/KeychainPasswordStore.h"
#include "ssh/TelemetryCommandRunning.h"
#include "time/Clock.h"

#include <QString>

#include <functional>
#include <memory>

namespace kestrov {

// Told the server's name and the size in bytes of every agent export body that decoded. It is called
// on a worker thread of the pass; an application that hands the figures to its main thread posts them
// there itself.
using IngestionHook = std::function<void(const QString& serverName, qint64 byteCount)>;

// What every step of a collection pass reaches besides its own arguments: the runner of the remote
// commands, the ingestion hook, the password store (for the sudo password of the collection scripts),
// the public-address cache, the clock of "now", the settings of the SSH access and retention scripts, the
// memory of what the retention store appended and that of what the log searches found. A small value:
// steps copy it into their continuations, and a pass keeps its own copy alive until its last step has
// ended.
struct CollectionContext {
    std::shared_ptr<const TelemetryCommandRunning> runner;
    IngestionHook onIngestionBytes; // empty: nobody is told
    KeychainPasswordStore passwords;
    // Never null; the process-wide cache unless a test gives its own, which must outlive every pass.
    PublicIPCache* publicIPCache = &PublicIPCache::shared();
    Clock clock = systemClock();
    SSHAccessSettings sshAccess{};
    // Never null; the process-wide memory unless a test gives its own, which must outlive every pass.
    RetentionAppendMemory* retentionMemory = &RetentionAppendMemory::shared();
    // Never null; the process-wide memory unless a test gives its own, which must outlive every pass.
    KnownTrainingLogs* knownTrainingLogs = &KnownTrainingLogs::shared();
};

} // namespace kestrov
