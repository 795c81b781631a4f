#pragma once

#include "secrets/KeychainPasswordStore.h"
#include "servers/ServerConfig.h"
#include "ssh/TunnelError.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>
#include <optional>

namespace kestrov {

// The local port of a tunnel that is up, or why it is not.
using TunnelStart = std::expected<qint64, TunnelError>;

// A local TCP port forward through one long-running "/usr/bin/ssh -N -L" child: connections to
// 127.0.0.1 at the local port reach remoteHost:remotePort as the server sees them. The tunnel picks
// the free local port itself, signs in like the command runner (key, or the saved password through a
// one-shot askpass script) but on a connection of its own (no control socket), and counts as up once
// the local port accepts a connection.
//
// The ssh children of every tunnel are started and watched on one thread with its own event loop, so
// waiting for a tunnel to come up blocks no thread; startAsync answers there. stop() may be called
// from any thread, at any time and any number of times, and never waits for that thread: when it
// returns, the temporary files are gone and no start asked for before it can come up; the child is
// asked to terminate (SIGTERM; ssh ends at once and its thread reaps it) on the tunnel's thread right
// after, which removes the files once more (a child that was starting just then makes its error file
// again). Destroying the object stops it the same way.
//
// Only the newest start counts: starting again stops the earlier child first, and a start that stop()
// or a newer start overtakes answers `stopped`, whether its child was running yet or not.
class SSHTunnel {
public:
    static constexpr char defaultExecutable[] = "/usr/bin/ssh";

    // Nothing starts yet. The desktop's password store and /usr/bin/ssh.
    SSHTunnel(ServerConfig server, QString remoteHost, qint64 remotePort);
    // Another password store or ssh executable, for tests.
    SSHTunnel(ServerConfig server,
              QString remoteHost,
              qint64 remotePort,
              KeychainPasswordStore passwords,
              QString executable = QString::fromLatin1(defaultExecutable));
    ~SSHTunnel();
    SSHTunnel(const SSHTunnel&) = delete;
    SSHTunnel& operator=(const SSHTunnel&) = delete;

    const ServerConfig& server() const { return m_server; }
    const QString& remoteHost() const { return m_remoteHost; }
    qint64 remotePort() const { return m_remotePort; }
    // The port the newest start chose: 0 until a start has chosen one, kept after stop().
    qint64 localPort() const;

    // Starts the child and answers with the local port once it accepts connections, or fails when the
    // child ends first or readinessTimeoutSeconds pass (both with ssh's error output); files made for
    // a start that fails are removed at once. The future always finishes with a value.
    QFuture<TunnelStart> startAsync(double readinessTimeoutSeconds);
    // The same, waiting for the answer: worker threads only.
    TunnelStart start(double readinessTimeoutSeconds);

    // Ends the child, if any, and removes its temporary files, without waiting (see above).
    void stop();

    // The arguments of the child: no remote command, no terminal, the forward from localPort.
    static QStringList makeArguments(
        const ServerConfig& server, qint64 localPort, const QString& remoteHost, qint64 remotePort, bool hasPassword);

    // A port of 127.0.0.1 that nothing is bound to at this moment, as the system picks it; none when
    // no socket can be bound. Another program may take it before ssh does: the start then fails with
    // exitedEarly, since ssh ends when it cannot forward.
    static std::optional<qint64> pickFreeLocalPort();

    struct Shared;

private:
    const ServerConfig m_server;
    const QString m_remoteHost;
    const qint64 m_remotePort;
    const KeychainPasswordStore m_passwords;
    const QString m_executable;
    const std::shared_ptr<Shared> m_shared;
};

} // namespace kestrov
