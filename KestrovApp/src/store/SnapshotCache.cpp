#include "store/SnapshotCache.h"

#include "concurrent/AnswerOnce.h"
#include "log/Log.h"
#include "snapshot/SnapshotDiskStore.h"
#include "store/SnapshotTrimming.h"

#include <QFile>

#include <atomic>
#include <mutex>

namespace kestrov {

namespace {

const LogComponent log(logStore, "SnapshotCache");

} // namespace

// Shared with the write jobs, which may outlive the cache.
struct SnapshotCache::Writes {
    std::mutex writing; // one job touches the file at a time
    std::atomic<quint64> newest{0};
    std::atomic<bool> failing{false};
};

SnapshotCache::SnapshotCache(QString path, MonotonicClock monotonic, Clock clock, QThreadPool* pool)
    : m_path(std::move(path))
    , m_monotonic(std::move(monotonic))
    , m_clock(std::move(clock))
    , m_pool(pool)
    , m_writes(std::make_shared<Writes>())
{
}

SnapshotCache::~SnapshotCache()
{
    ++m_writes->newest;
}

std::optional<AppSnapshot> SnapshotCache::load()
{
    if (auto cached = SnapshotDiskStore::read(m_path))
        return cached;
    if (!QFile::exists(m_path))
        return std::nullopt;
    const QString aside = m_path + QStringLiteral(".damaged-") + m_clock().toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'");
    if (QFile::rename(m_path, aside)) {
        log.warning() << m_path << "does not read as a snapshot; it is kept as" << aside;
    } else {
        m_writable = false;
        log.warning() << m_path << "does not read as a snapshot and could not be moved aside; it is left as it is"
                      << "and no snapshot cache is written this session";
    }
    return std::nullopt;
}

std::optional<QFuture<SnapshotCache::WriteOutcome>> SnapshotCache::writeIfDue(const AppSnapshot& snapshot)
{
    const std::chrono::milliseconds now = m_monotonic();
    if (!m_writable || (m_lastWrite && now - *m_lastWrite < writeInterval))
        return std::nullopt;
    m_lastWrite = now;

    AnswerOnce<WriteOutcome> answer;
    const quint64 request = ++m_writes->newest;
    m_pool->start([writes = m_writes, request, snapshot, path = m_path, answer] {
        const std::lock_guard lock(writes->writing);
        if (writes->newest != request) {
            answer.answer(WriteOutcome::superseded);
            return;
        }
        const AppSnapshot copy = SnapshotTrimming::diskSnapshot(snapshot);
        if (writes->newest != request) {
            answer.answer(WriteOutcome::superseded);
            return;
        }
        const auto written = SnapshotDiskStore::write(copy, path);
        // One line when writing starts to fail, not one every interval.
        if (!written && !writes->failing.exchange(true))
            log.warning() << "the snapshot cache is not written:" << written.error();
        if (written)
            writes->failing = false;
        answer.answer(written ? WriteOutcome::written : WriteOutcome::failed);
    });
    return answer.future();
}

} // namespace kestrov
