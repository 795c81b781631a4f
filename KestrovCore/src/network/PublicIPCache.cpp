#include "network/PublicIPCache.h"

#include <QMutexLocker>

#include <utility>

namespace kestrov {

PublicIPCache::PublicIPCache(Clock clock)
    : clock_(std::move(clock))
{
}

PublicIPCache& PublicIPCache::shared()
{
    static PublicIPCache instance;
    return instance;
}

std::optional<QString> PublicIPCache::fresh(const QUuid& serverID) const
{
    const QDateTime now = clock_();
    const QMutexLocker lock(&mutex_);
    const auto it = entries_.constFind(serverID);
    if (it == entries_.cend())
        return std::nullopt;
    const double ageSeconds = static_cast<double>(it->at.msecsTo(now)) / 1000.0;
    if (ageSeconds < freshSeconds)
        return it->ip;
    return std::nullopt;
}

void PublicIPCache::store(const QUuid& serverID, const QString& ip)
{
    const QDateTime now = clock_();
    const QMutexLocker lock(&mutex_);
    entries_.insert(serverID, Entry{now, ip});
}

} // namespace kestrov
