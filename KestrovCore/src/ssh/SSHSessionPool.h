#pragma once

#include "servers/ServerConfig.h"
#include "ssh/SSHSession.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>

#include <chrono>
#include <optional>

namespace kestrov {

// The long-lived sessions of the process, on sshJobThread() only: a few per set of ssh arguments, so
// that the commands a pass runs at once each find one idle. A command that finds none runs as a
// one-off child, and a session is started beside it for the next command, once the server's control
// master is open (its socket is there): the session then signs in through the master as a command
// would, and a server whose master cannot be found keeps its one-off children. A session that fails
// to start rests its arguments for a while.
class SSHSessionPool {
public:
    static constexpr qsizetype sessionsPerServer = 4;
    static constexpr std::chrono::seconds restAfterFailure{60};

    static SSHSessionPool& instance();

    // An idle session of `executable` with `arguments`, which the caller runs one command on at
    // once, or none.
    SSHSession* idle(const QString& executable, const QStringList& arguments);

    // Starts a session of `executable` with `arguments` when the master's socket in `controlDirectory` is there, the
    // arguments are not resting and have fewer than sessionsPerServer sessions.
    void prepare(const QString& executable,
                 const QStringList& arguments,
                 const std::optional<QString>& password,
                 const ServerConfig& server,
                 const QString& controlDirectory);

    // The socket ssh makes for `server` in `controlDirectory` ("%C": the hash of this machine's host
    // name, the host, the port and the login), unless the user's ssh configuration renames the host.
    static QString controlSocket(const ServerConfig& server, const QString& controlDirectory);

private:
    // The executable, then the arguments.
    using Key = QStringList;

    QHash<Key, QList<SSHSession*>> m_sessions;
    QHash<Key, QDeadlineTimer> m_resting;
};

} // namespace kestrov
