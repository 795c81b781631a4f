#pragma once

#include "time/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// Each server's own public address as last looked up, and when it was last asked for, so that the
// outside echo service is asked at most every 900 s per server, whether it answered or not: a server
// that cannot reach the service would otherwise ask on every pass. Safe to use from the collection
// threads of one pass at once.
class PublicIPCache {
public:
    static constexpr double freshSeconds = 900.0;

    explicit PublicIPCache(Clock clock = systemClock());

    PublicIPCache(const PublicIPCache&) = delete;
    PublicIPCache& operator=(const PublicIPCache&) = delete;

    // The one instance of the process; it starts empty and lives until the process ends.
    static PublicIPCache& shared();

    // The stored address while its lookup is less than 900 s old. An entry dated ahead of the clock
    // (the clock was set back) counts as fresh. A stale entry stays until it is overwritten.
    std::optional<QString> fresh(const QUuid& serverID) const;

    // Whether the server's address may be asked for now: true when no ask began in the last 900 s (an
    // ask dated ahead of the clock counts as recent), and then this ask is recorded as begun now, so
    // that an overlapping pass does not ask too.
    bool beginLookup(const QUuid& serverID);

    // Records an address that a lookup made now answered. The caller decides what counts as an address
    // worth keeping.
    void store(const QUuid& serverID, const QString& ip);

private:
    struct Entry {
        QDateTime at;
        QString ip;
    };

    Clock m_clock;
    mutable QMutex m_mutex;
    QHash<QUuid, Entry> m_entries;
    QHash<QUuid, QDateTime> m_asked;
};

} // namespace kestrov
