#include "collection/PublicIPCache.h"

#include <QMutexLocker>

#include <utility>

namespace kestrov {

PublicIPCache::PublicIPCache(Clock clock)
    : m_clock(std::move(clock))
{
}

PublicIPCache& PublicIPCache::shared()
{
    static PublicIPCache instance;
    return instance;
}

std::optional<QString> PublicIPCache::fresh(const QUuid& serverID) const
{
    const QDateTime now = m_clock();
    const QMutexLocker lock(&m_mutex);
    const auto it = m_entries.constFind(serverID);
    if (it == m_entries.cend())
        return std::nullopt;
    if (secondsBetween(it->at, now) < freshSeconds)
        return it->ip;
    return std::nullopt;
}

bool PublicIPCache::beginLookup(const QUuid& serverID)
{
    const QDateTime now = m_clock();
    const QMutexLocker lock(&m_mutex);
    const auto it = m_asked.constFind(serverID);
    if (it != m_asked.cend() && secondsBetween(*it, now) < freshSeconds)
        return false;
    m_asked.insert(serverID, now);
    return true;
}

void PublicIPCache::store(const QUuid& serverID, const QString& ip)
{
    const QDateTime now = m_clock();
    const QMutexLocker lock(&m_mutex);
    m_entries.insert(serverID, Entry{now, ip});
}

} // namespace kestrov
