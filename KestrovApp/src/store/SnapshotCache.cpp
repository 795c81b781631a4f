#include "store/SnapshotCache.h"

#include "log/Log.h"
#include "snapshot/SnapshotDiskStore.h"
#include "store/SnapshotTrimming.h"

#include <QFile>

namespace kestrov {

namespace {

const LogComponent log(logStore, "SnapshotCache");

} // namespace

SnapshotCache::SnapshotCache(QString path, MonotonicClock monotonic, Clock clock, QThreadPool* pool)
    : m_path(std::move(path))
    , m_monotonic(std::move(monotonic))
    , m_clock(std::move(clock))
    , m_writes(pool)
{
}

SnapshotCache::~SnapshotCache()
{
    m_writes.dropPending();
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

    return m_writes.start([snapshot, path = m_path, failing = m_failing]() -> NewestWrites::Write {
        AppSnapshot copy = SnapshotTrimming::diskSnapshot(snapshot);
        return [copy = std::move(copy), path, failing] {
            const auto written = SnapshotDiskStore::write(copy, path);
            // One line when writing starts to fail, not one every interval.
            if (!written && !failing->exchange(true))
                log.warning() << "the snapshot cache is not written:" << written.error();
            if (written)
                *failing = false;
            return written.has_value();
        };
    });
}

} // namespace kestrov
