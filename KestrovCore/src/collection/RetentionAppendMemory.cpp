#include "collection/RetentionAppendMemory.h"

#include "collection/ScriptAccountKey.h"

#include <QCryptographicHash>
#include <QMutexLocker>

namespace kestrov {

namespace {

QByteArray digest(const QString& json)
{
    return QCryptographicHash::hash(json.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

RetentionAppendMemory& RetentionAppendMemory::shared()
{
    static RetentionAppendMemory instance;
    return instance;
}

QList<RetentionLine> RetentionAppendMemory::unsent(const ServerConfig& server, const QList<RetentionLine>& lines) const
{
    const QString key = scriptAccountKey(server);
    const QMutexLocker lock(&m_mutex);
    const QHash<QString, QByteArray> appended = m_appended.value(key);
    QList<RetentionLine> result;
    for (const RetentionLine& line : lines) {
        const auto it = appended.constFind(line.id);
        if (it == appended.cend() || *it != digest(line.json))
            result.append(line);
    }
    return result;
}

void RetentionAppendMemory::recordAppended(const ServerConfig& server, const QList<RetentionLine>& lines)
{
    const QString key = scriptAccountKey(server);
    const QMutexLocker lock(&m_mutex);
    QHash<QString, QByteArray>& appended = m_appended[key];
    for (const RetentionLine& line : lines)
        appended.insert(line.id, digest(line.json));
}

void RetentionAppendMemory::keepOnly(const ServerConfig& server, const QSet<QString>& ids)
{
    const QString key = scriptAccountKey(server);
    const QMutexLocker lock(&m_mutex);
    const auto it = m_appended.find(key);
    if (it == m_appended.end())
        return;
    it->removeIf([&ids](const auto& entry) { return !ids.contains(entry.key()); });
    if (it->isEmpty())
        m_appended.erase(it);
}

} // namespace kestrov
