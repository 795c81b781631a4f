#pragma once

#include "ssh/SSHChild.h"
#include "ssh/SSHJobThread.h"
#include "ssh/SessionFraming.h"

#include <QFile>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kestrov {

// One long-lived ssh child over a server's control master, running SessionFraming's loop: commands
// pass one at a time, each answered before the next is sent, so a command costs no ssh child of its
// own. A session that ends, or answers what it was not asked, is never used again. Lives on
// sshJobThread().
class SSHSession final : public SSHJob {
public:
    // How the session's ssh ended under a command: what a one-off ssh child whose connection broke
    // reports, ssh's own status 255 and its standard error.
    struct Ended {
        int exitCode = 0;
        QString errors; // the ssh child's standard error
        // Whether any byte of the request reached the child: the server may then have run the
        // command, even when its acknowledgement never came back, so it must not run again.
        bool requestWritten = false;
    };
    // The answer to one command, or the session's end under it. A session that answers something
    // else is stopped, and its command told Ended.
    using Outcome = std::variant<SessionFraming::Reply, Ended>;

    // `arguments` are the ssh arguments up to the remote command line, which the session adds.
    SSHSession(const QString& executable, QStringList arguments, const std::optional<QString>& password);
    ~SSHSession() override;

    // Starts the ssh child; false when it could not be set up. `settled` is told once the session is
    // ready for commands or has failed to become so, `gone` once its child has ended (after which
    // the pool that owns it deletes it).
    bool start(std::chrono::milliseconds readyWithin,
               std::function<void(SSHSession*)> settled,
               std::function<void(SSHSession*)> gone);

    // How long an idle session waits for its next command before it closes.
    static constexpr std::chrono::seconds idleLifetime{60};

    bool isIdle() const { return m_state == State::idle; }
    bool isGone() const { return m_state == State::gone; }

    // Sends one command; `done` gets its answer unless the session is abandoned first. Idle only.
    void run(const QString& command,
             double timeoutSeconds,
             const std::optional<QString>& input,
             std::function<void(const Outcome&)> done);

    // Asks the loop to end once idle: the server's side ends as well, its files removed.
    void close();
    // SIGTERM, a second of grace, then SIGINT and SIGKILL, as for a one-off child; the command's
    // `done` gets Ended once the child has been reaped.
    void stop();
    void abandon() override;

private:
    enum class State { starting, idle, busy, closing, gone };

    void readOutput();
    // What ssh wrote to its error file since the current command began, at most the output limit.
    QByteArray errorsOfCommand() const;
    void ended(int exitCode, QProcess::ExitStatus status);
    void settle(State state);

    SSHChild m_child;
    QStringList m_arguments;
    std::optional<QString> m_password;
    QByteArray m_readyNonce;
    QByteArray m_received;
    // What ssh writes while the session serves commands, without a name in the folder once it is ready.
    std::unique_ptr<QFile> m_errors;
    qint64 m_errorsFrom = 0; // where the current command's part of it begins
    std::optional<SessionFraming::ReplyReader> m_reader;
    std::function<void(const Outcome&)> m_done;
    std::function<void(SSHSession*)> m_settled;
    std::function<void(SSHSession*)> m_gone;
    QTimer m_readyTimer;
    QTimer m_idleTimer;
    QTimer m_grace;
    State m_state = State::starting;
    bool m_requestWritten = false;
};

} // namespace kestrov
