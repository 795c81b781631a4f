#pragma once

#include "servers/ServerConfig.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace kestrov {

// What the terminal screen needs to run an interactive "/usr/bin/ssh" on a pseudo-terminal: the
// argument list, the environment that signs in with a saved password without a prompt, the askpass
// script behind it, and a control folder of the terminal's own (~/.kestrov/ssh-term), so a terminal
// never rides on the runner's background connection nor the runner on a terminal's. It runs nothing
// itself and holds no state; every operation may be called from any thread.
//
// The screen's order: prepareControlDirectory(); with a password, makeAskpassScript(); environment();
// makeArguments(); start ssh. When a step fails it shows the error and starts nothing. The screen owns
// the askpass script: it removes it when the session is discarded, and at once when the start fails.
class TerminalSSHSession {
public:
    // ~/.kestrov/ssh-term, the home folder expanded here (ssh never sees the tilde).
    static QString controlDirectory();
    // The control folder + "/%C": ssh puts a hash of the connection's end points in place of %C, so
    // sessions to one destination and port share a socket.
    static QString controlPath();

    // Creates the control folder with its missing parents and restricts it to 0700. Fails with a text
    // when that fails, or when the folder's path is too long for ssh's control sockets (ssh itself
    // would end the session at once with a less helpful message).
    static std::expected<void, QString> prepareControlDirectory();

    // The arguments of an interactive session: no remote command, so the server starts the login
    // shell. Fails, with a text that says why, for a record whose host, user or jump host ssh would
    // take for an option or a local shell command; such a record must not reach ssh.
    static std::expected<QStringList, QString> makeArguments(const ServerConfig& server);

    // Writes a new askpass script "kestrov-term-askpass-<UUID>.sh" (mode 0700) in the private
    // temporary folder and answers with its path. It holds no password; the caller removes it.
    static std::expected<QString, QString> makeAskpassScript();

    // The session's environment (entries "NAME=value"): with both a script and a password, `base`
    // without its DISPLAY, SSH_ASKPASS, SSH_ASKPASS_REQUIRE and KESTROV_SSH_PASSWORD entries, followed
    // by "DISPLAY=1", "SSH_ASKPASS=" + the script, "SSH_ASKPASS_REQUIRE=force" and
    // "KESTROV_SSH_PASSWORD=" + the password; otherwise `base` unchanged.
    static QStringList environment(const QStringList& base,
                                   const std::optional<QString>& askpassPath,
                                   const std::optional<QString>& password);

    // The home-folder expansion every ssh child uses ("~" and "~/..." only).
    static QString expandedHomePath(const QString& path);
};

} // namespace kestrov
