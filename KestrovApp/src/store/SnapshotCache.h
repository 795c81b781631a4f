#pragma once

#include "concurrent/NewestWrites.h"
#include "model/AppSnapshot.h"
#include "store/MonotonicClock.h"
#include "time/Clock.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace kestrov {

// The snapshot cache file as the store uses it: read once at launch so the first screen is not empty,
// then rewritten with the cache copy of the current snapshot (SnapshotTrimming::diskSnapshot) at most
// once per interval. Writes run on a worker thread, one at a time, each replacing the file atomically
// with mode 0600; a write that a newer one has overtaken before it computed its copy or before it
// touched the file is dropped, so the file always ends with the newest snapshot asked for. Main thread.
class SnapshotCache {
public:
    static constexpr std::chrono::milliseconds writeInterval{2000};

    using WriteOutcome = NewestWrites::Outcome;

    // `monotonic` times the interval; `clock` names a damaged file's copy.
    explicit SnapshotCache(QString path,
                           MonotonicClock monotonic = steadyClock(),
                           Clock clock = systemClock(),
                           QThreadPool* pool = QThreadPool::globalInstance());
    // Writes that have not begun are dropped; one under way finishes.
    ~SnapshotCache();
    SnapshotCache(const SnapshotCache&) = delete;
    SnapshotCache& operator=(const SnapshotCache&) = delete;

    // The cached snapshot, or none when there is no file or it does not read. A file that exists but
    // does not read is first moved aside to "<path>.damaged-<UTC time>", kept for a person to look at;
    // when it cannot be moved, this session writes no cache rather than replace it.
    std::optional<AppSnapshot> load();

    // Starts writing the snapshot's cache copy when no write started during the last interval; none
    // when it is too early (or the cache is not written this session). A failure is logged.
    std::optional<QFuture<WriteOutcome>> writeIfDue(const AppSnapshot& snapshot);

private:
    QString m_path;
    MonotonicClock m_monotonic;
    Clock m_clock;
    NewestWrites m_writes;
    // Shared with the writes, which log only the first of a run of failures.
    std::shared_ptr<std::atomic<bool>> m_failing = std::make_shared<std::atomic<bool>>(false);
    std::optional<std::chrono::milliseconds> m_lastWrite;
    bool m_writable = true;
};

} // namespace kestrov
