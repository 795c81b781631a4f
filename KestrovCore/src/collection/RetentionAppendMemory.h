#pragma once

#include "servers/ServerConfig.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

namespace kestrov {

// One login event as it goes into a retention day file: the event's id and its JSON line.
struct RetentionLine {
    QString id;
    QString json;

    bool operator==(const RetentionLine&) const = default;
};

// What the retention store last appended for each server, so that an event the log still shows on the
// next pass is not appended again unless it changed. The collection re-reads the same log window on
// every pass; without this memory each pass would copy the same events into the day file once more.
// A server is told apart by its id and by the account the script runs as (host, port, user and sudo),
// since another account may write to another folder. Kept for the life of the process; safe to use
// from the collection threads of one pass at once.
class RetentionAppendMemory {
public:
    RetentionAppendMemory() = default;
    RetentionAppendMemory(const RetentionAppendMemory&) = delete;
    RetentionAppendMemory& operator=(const RetentionAppendMemory&) = delete;

    // The one instance of the process; it starts empty.
    static RetentionAppendMemory& shared();

    // The lines, in order, whose event was never appended for the server or was appended with other
    // content.
    QList<RetentionLine> unsent(const ServerConfig& server, const QList<RetentionLine>& lines) const;

    // These lines reached the server's day file.
    void recordAppended(const ServerConfig& server, const QList<RetentionLine>& lines);

    // Forgets the server's events whose id is not among `ids`: they left the log window, and the
    // memory stays as small as one pass's events.
    void keepOnly(const ServerConfig& server, const QSet<QString>& ids);

private:
    mutable QMutex m_mutex;
    // Server key -> event id -> digest of the line last appended.
    QHash<QString, QHash<QString, QByteArray>> m_appended;
};

} // namespace kestrov
