#include "ssh/SSHArgumentCheck.h"

#include "text/TextRules.h"

#include <QFile>

#include <sys/un.h>

namespace kestrov::SSHArgumentCheck {

namespace {

constexpr QStringView shellMetacharacters = u";&|$`'\"\\<>()";

bool hasSpaceOrControl(QStringView text)
{
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

std::optional<QString> problemWith(QStringView value, const QString& what, bool shellWord)
{
    const QString prefix = QStringLiteral("SSH cannot use this server's %1: ").arg(what);
    if (value.startsWith(u'-'))
        return prefix + QStringLiteral("it begins with \"-\", which ssh would take for an option.");
    if (hasSpaceOrControl(value))
        return prefix + QStringLiteral("it contains white space or a control character.");
    if (shellWord) {
        for (const QChar c : value) {
            if (shellMetacharacters.contains(c))
                return prefix
                    + QStringLiteral("it contains \"%1\", which the shell treats specially (none of %2 may appear).")
                          .arg(c)
                          .arg(shellMetacharacters.toString());
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> serverProblem(const ServerConfig& server)
{
    if (auto problem = problemWith(server.host, QStringLiteral("host name"), false))
        return problem;
    if (auto problem = problemWith(TextRules::trimmed(server.user), QStringLiteral("user name"), false))
        return problem;
    if (const auto jump = TextRules::trimmedOrAbsent(server.proxyJump))
        return problemWith(*jump, QStringLiteral("jump host"), true);
    return std::nullopt;
}

qsizetype controlSocketPathLength(const QString& folder)
{
    constexpr qsizetype hashDigits = 40;
    constexpr qsizetype masterSuffix = 1 + 16;
    return QFile::encodeName(folder).size() + 1 + hashDigits + masterSuffix;
}

qsizetype socketPathLimit()
{
    // sun_path holds the terminating NUL too.
    return static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)) - 1;
}

std::optional<QString> controlPathProblem(const QString& folder)
{
    const qsizetype needed = controlSocketPathLength(folder);
    if (needed <= socketPathLimit())
        return std::nullopt;
    return QStringLiteral("The SSH control socket folder %1 has too long a path: ssh needs %2 bytes for a socket "
                          "in it, and this system allows at most %3. Use a home folder with a shorter path.")
        .arg(folder)
        .arg(needed)
        .arg(socketPathLimit());
}

} // namespace kestrov::SSHArgumentCheck
