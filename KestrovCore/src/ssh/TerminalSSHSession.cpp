#include "ssh/TerminalSSHSession.h"

#include "ssh/AskpassScript.h"
#include "ssh/ControlFolder.h"
#include "ssh/ExpandedHomePath.h"
#include "ssh/SSHArgumentCheck.h"
#include "ssh/SSHArgumentParts.h"
#include "ssh/SSHChild.h"

namespace kestrov {

namespace {

// The entries that environment() replaces, by their name: the text before the first "=". An entry
// without "=" has no name and stays.
bool isAskpassEntry(QStringView entry)
{
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0)
        return false;
    const QStringView name = entry.left(equals);
    return name == u"DISPLAY" || name == u"SSH_ASKPASS" || name == u"SSH_ASKPASS_REQUIRE"
        || name == QLatin1StringView(AskpassScript::passwordVariable)
        || name == QLatin1StringView(AskpassScript::parentVariable);
}

} // namespace

QString TerminalSSHSession::controlDirectory()
{
    return ControlFolder::inKestrovFolder(QStringLiteral("ssh-term"));
}

QString TerminalSSHSession::controlPath()
{
    return controlDirectory() + QStringLiteral("/%C");
}

std::expected<void, QString> TerminalSSHSession::prepareControlDirectory()
{
    if (const auto problem = SSHChild::prepareControlFolder(controlDirectory()))
        return std::unexpected(problem->message);
    return {};
}

std::expected<QStringList, QString> TerminalSSHSession::makeArguments(const ServerConfig& server)
{
    using namespace SSHArgumentParts;
    if (const auto problem = SSHArgumentCheck::serverProblem(server))
        return std::unexpected(*problem);
    QStringList arguments{QStringLiteral("-tt")};
    appendOption(arguments, QStringLiteral("BatchMode=no"));
    appendOption(arguments, connectTimeout(server));
    appendOption(arguments, QStringLiteral("ServerAliveInterval=30"));
    appendOption(arguments, QStringLiteral("ServerAliveCountMax=3"));
    appendOption(arguments, QStringLiteral("ControlMaster=auto"));
    appendOption(arguments, QStringLiteral("ControlPersist=no"));
    appendOption(arguments, QStringLiteral("ControlPath=") + controlPath());
    appendOption(arguments, hostKeyChecking(server));
    appendOption(arguments, QStringLiteral("NumberOfPasswordPrompts=3"));
    appendOption(arguments, preferredAuthentications());
    arguments << keyAndJumpHost(server) << portAndDestination(server);
    return arguments;
}

std::expected<QString, QString> TerminalSSHSession::makeAskpassScript()
{
    return AskpassScript::make(QStringLiteral("kestrov-term-askpass-"));
}

QStringList TerminalSSHSession::environment(const QStringList& base,
                                            const std::optional<QString>& askpassPath,
                                            const std::optional<QString>& password)
{
    if (!askpassPath || !password)
        return base;
    QStringList environment;
    for (const QString& entry : base) {
        if (!isAskpassEntry(entry))
            environment << entry;
    }
    environment << QStringLiteral("DISPLAY=1") << QStringLiteral("SSH_ASKPASS=") + *askpassPath
                << QStringLiteral("SSH_ASKPASS_REQUIRE=force")
                << QString::fromLatin1(AskpassScript::passwordVariable) + u'=' + *password
                << QString::fromLatin1(AskpassScript::parentVariable) + u'=' + AskpassScript::parentValue();
    return environment;
}

QString TerminalSSHSession::expandedHomePath(const QString& path)
{
    return kestrov::expandedHomePath(path);
}

} // namespace kestrov
