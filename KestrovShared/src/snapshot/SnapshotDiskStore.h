#pragma once

#include "model/AppSnapshot.h"

#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

// The snapshot cache: the latest snapshot kept in ~/.kestrov/latest.json so the application has a
// picture of the lab before its first collection ends. Pretty-printed JSON with sorted keys, dates in
// whole seconds (a fraction is dropped on writing, and a date with a fraction does not read back).
// No state: the functions may run on any thread.
namespace SnapshotDiskStore {

// ~/.kestrov/latest.json, with ~ the current home folder ($HOME). Touches no file.
QString defaultURL();

// The snapshot in the file, or none for any failure: no file, unreadable, not a regular file (a pipe
// or a link to a device gives none at once), larger than 64 MB, not JSON, no readable timestamp.
// Never writes.
std::optional<AppSnapshot> read(const QString& path);

// Replaces the file in one step (folders 0700 and file 0600 when created). On failure the error says
// which step failed, and the previous file stays as it was; a link or special file at the path is
// never written through or replaced, nor is a snapshot written that read() would refuse as too large.
std::expected<void, QString> write(const AppSnapshot& snapshot, const QString& path);

} // namespace SnapshotDiskStore

} // namespace kestrov
