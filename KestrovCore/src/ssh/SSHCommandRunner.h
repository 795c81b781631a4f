#pragma once

#include "secrets/KeychainPasswordStore.h"
#include "ssh/SSHConnectionTestResult.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QStringList>

#include <expected>
#include <optional>

namespace kestrov {

using ConnectionTestOutcome = std::expected<SSHConnectionTestResult, RunnerError>;

// Runs each command as one "/usr/bin/ssh" child. Calls to one destination share a single SSH
// connection through the ssh client's control master (a socket in ~/.kestrov/ssh-control, kept 60 s
// after the last use); a saved password signs in through a one-shot askpass script that reads it
// from the child's environment, never from a file or an argument. Standard output and error go to
// files in a private folder, read once the child has ended; a child that outlives its time-out gets
// SIGTERM, one second of grace, SIGINT and SIGKILL, and is reaped before the call fails. The server
// ends the command on its side as well (RemoteTimeLimit), since ending ssh does not; the command
// reaches it on ssh's standard input, ahead of the command's own input.
//
// Once the destination's control master is open, a command rides an idle long-lived session of
// SSHSessionPool instead, which answers exactly as a child would, at a fraction of a child's cost;
// the connection test and a command given a password override always start a child of their own.
//
// Children and sessions are started and watched on one thread with its own event loop, shared by
// every runner of the process: no thread waits per child, so fifty commands at once cost fifty ssh
// processes and no more threads. Every call reads the server's saved password first (any read error counts as no
// password). A runner is a small value: copy it freely; copies share the password store.
class SSHCommandRunner final : public TelemetryCommandRunning {
public:
    static constexpr char defaultExecutable[] = "/usr/bin/ssh";

    // Whether a child rides the destination's control master (opening it when there is none), or
    // makes a connection of its own that signs in with the credentials it was given.
    enum class ConnectionSharing { controlMaster, ownConnection };

    // The runner of the program: the desktop's password store, /usr/bin/ssh.
    SSHCommandRunner();
    // Another password store or ssh executable, for tests.
    explicit SSHCommandRunner(KeychainPasswordStore passwords,
                              QString executable = QString::fromLatin1(defaultExecutable));

    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override;

    // Signs in on a connection of its own, so that an open control master cannot vouch for a wrong
    // password or a missing key, and reports the server's host name and whether nvidia-smi is on its
    // PATH. Fails with the errors of runAsync; a successful answer never reports a failure itself.
    QFuture<ConnectionTestOutcome> testConnectionAsync(const ServerConfig& server,
                                                       const std::optional<QString>& passwordOverride) const;
    // The same, waiting for the answer: worker threads only.
    ConnectionTestOutcome testConnection(const ServerConfig& server,
                                         const std::optional<QString>& passwordOverride) const;

    // ~/.kestrov/ssh-control, home expanded here (ssh never sees the tilde).
    static QString controlDirectory();

    // The ssh arguments that run `commandLine` (RemoteTimeLimit's, for a command of runAsync), password
    // options included when hasPassword.
    static QStringList makeArguments(const QString& commandLine,
                                     const ServerConfig& server,
                                     bool hasPassword = false,
                                     ConnectionSharing sharing = ConnectionSharing::controlMaster);

private:
    QFuture<CommandOutput> launch(const QString& command,
                                  const ServerConfig& server,
                                  double timeoutSeconds,
                                  const std::optional<QString>& passwordOverride,
                                  const std::optional<QString>& remoteInput,
                                  ConnectionSharing sharing) const;

    KeychainPasswordStore m_passwords;
    QString m_executable;
};

} // namespace kestrov
