#include "platform/TerminalSSHLauncher.h"

#include "log/Log.h"
#include "ssh/SSHArgumentCheck.h"
#include "ssh/SSHArgumentParts.h"

#include <QApplication>
#include <QProcess>

namespace kestrov {

namespace {

const LogComponent log(logPlatform, "TerminalSSHLauncher");

std::unexpected<QString> refused(const QString& reason)
{
    QApplication::beep();
    log.warning().noquote() << reason;
    return std::unexpected(reason);
}

} // namespace

TerminalSSHLauncher::TerminalSSHLauncher(QString terminal, Start start)
    : m_terminal(std::move(terminal))
    , m_start(std::move(start))
{
}

QString TerminalSSHLauncher::terminalProgram(const QProcessEnvironment& environment)
{
    const QString chosen = environment.value(QStringLiteral("TERMINAL")).trimmed();
    return chosen.isEmpty() ? QStringLiteral("x-terminal-emulator") : chosen;
}

QStringList TerminalSSHLauncher::sshCommand(const ServerConfig& server)
{
    QStringList command{QStringLiteral("/usr/bin/ssh")};
    if (server.port != ServerConfig::defaultPort)
        command << QStringLiteral("-p") << QString::number(server.port);
    command << SSHArgumentParts::keyAndJumpHost(server) << server.destination();
    return command;
}

std::expected<void, QString> TerminalSSHLauncher::open(const std::optional<ServerConfig>& server) const
{
    if (!server)
        return refused(QStringLiteral("no server to open a terminal on"));
    if (const std::optional<QString> problem = SSHArgumentCheck::serverProblem(*server))
        return refused(QStringLiteral("not opening a terminal on %1: %2").arg(server->name, *problem));
    if (!m_start(m_terminal, QStringList{QStringLiteral("-e")} + sshCommand(*server)))
        return refused(QStringLiteral("could not start %1").arg(m_terminal));
    return {};
}

bool TerminalSSHLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace kestrov
