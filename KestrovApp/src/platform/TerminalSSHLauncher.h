#pragma once

#include "servers/ServerConfig.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>

namespace kestrov {

// Opens an interactive ssh session to a server in the desktop's own terminal emulator, outside the program:
// "<terminal> -e /usr/bin/ssh [-p port] [-i key] [-J jump] destination", handed over as an argument list, so no
// shell reads any of it. The terminal is $TERMINAL when set, else the system's x-terminal-emulator. It does not
// wait for the terminal; the user types a password there when the server asks for one.
class TerminalSSHLauncher {
public:
    // Starts `program` with `arguments` detached from this program; false when it could not be started.
    using Start = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit TerminalSSHLauncher(QString terminal = terminalProgram(QProcessEnvironment::systemEnvironment()),
                                 Start start = startDetached);

    // $TERMINAL when it holds more than blanks, else "x-terminal-emulator".
    static QString terminalProgram(const QProcessEnvironment& environment);
    // The ssh command as a list: "-p" and the port only when it is not 22, the key file (a leading "~/" expanded)
    // and the jump host when not blank, then the destination.
    static QStringList sshCommand(const ServerConfig& server);

    // Starts the terminal on the server. Without a server, for a record that ssh would misread (a host or user
    // beginning with "-", among others) or when the terminal cannot be started: a beep and one log line, and the
    // reason comes back.
    std::expected<void, QString> open(const std::optional<ServerConfig>& server) const;

    static bool startDetached(const QString& program, const QStringList& arguments);

private:
    QString m_terminal;
    Start m_start;
};

} // namespace kestrov
