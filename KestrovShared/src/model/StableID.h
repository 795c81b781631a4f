#pragma once

#include <QString>
#include <QUuid>

namespace kestrov {

// Deterministic identifiers for records that are rebuilt on every collection pass (servers, runs,
// alerts, lab events): the same key gives the same UUID in every process and on every machine, so a
// record keeps its identity across refreshes, restarts and the snapshot cache.
namespace StableID {

// Version-5 / RFC 4122 variant layout over two 64-bit hashes of the key's UTF-8 bytes
// (FNV-1a, and a golden-ratio mix). The key is taken as is: no trimming or case folding.
QUuid uuid(const QString& key);

} // namespace StableID

} // namespace kestrov
