#include "collection/KnownTrainingLogs.h"

#include "collection/ScriptAccountKey.h"

#include <QMutexLocker>

namespace kestrov {

KnownTrainingLogs& KnownTrainingLogs::shared()
{
    static KnownTrainingLogs instance;
    return instance;
}

QMap<qint64, KnownTrainingLog> KnownTrainingLogs::known(const ServerConfig& server,
                                                        const QMap<qint64, QUuid>& anchors) const
{
    const QString key = scriptAccountKey(server);
    const QMutexLocker lock(&m_mutex);
    const QMap<qint64, KnownTrainingLog> logs = m_known.value(key);
    QMap<qint64, KnownTrainingLog> result;
    for (auto anchor = anchors.cbegin(); anchor != anchors.cend(); ++anchor) {
        const auto log = logs.constFind(anchor.key());
        if (log != logs.cend() && log->runID == anchor.value())
            result.insert(anchor.key(), *log);
    }
    return result;
}

void KnownTrainingLogs::record(const ServerConfig& server,
                               const QMap<qint64, QUuid>& anchors,
                               const QMap<qint64, KnownTrainingLog>& found)
{
    const QString key = scriptAccountKey(server);
    const QMutexLocker lock(&m_mutex);
    QMap<qint64, KnownTrainingLog>& logs = m_known[key];
    logs.removeIf([&anchors](const auto& entry) { return !anchors.contains(entry.key()); });
    for (auto entry = found.cbegin(); entry != found.cend(); ++entry) {
        if (!anchors.contains(entry.key()))
            continue;
        // No recorder folder: the search saw no owner, so no process, under that pid.
        if (entry->recorderFolder.isEmpty()) {
            logs.remove(entry.key());
            continue;
        }
        KnownTrainingLog log = *entry;
        log.runID = anchors.value(entry.key());
        logs.insert(entry.key(), log);
    }
    if (logs.isEmpty())
        m_known.remove(key);
}

void KnownTrainingLogs::forget(const ServerConfig& server)
{
    const QString key = scriptAccountKey(server);
    const QMutexLocker lock(&m_mutex);
    m_known.remove(key);
}

} // namespace kestrov
