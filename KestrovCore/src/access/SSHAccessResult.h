#pragma once

#include "model/SSHAuthEvent.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What one read of a server's SSH access data gave: the login events, the server's own public
// address (the cached one when no new lookup answered), the raw log lines and the log's status
// ("ok", "empty", "denied" or "unknown").
struct SSHAccessResult {
    QList<SSHAuthEvent> events;
    std::optional<QString> serverIP;
    QString rawLog;
    QString status = QStringLiteral("unknown");

    bool operator==(const SSHAccessResult&) const = default;
};

} // namespace kestrov
