#include "copilot/ODChatSearchPaths.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace kestrov::ODChatCLI {

QStringList searchPaths(const QString& home)
{
    return {QDir(home).filePath(QStringLiteral(".local/bin/claude")), QStringLiteral("/opt/homebrew/bin/claude"),
            QStringLiteral("/usr/local/bin/claude"), QStringLiteral("/usr/bin/claude")};
}

std::optional<QString> firstExecutable(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return candidate;
    }
    return std::nullopt;
}

QStringList nonExecutableCandidates(const QString& home)
{
    QStringList found;
    for (const QString& candidate : searchPaths(home)) {
        const QFileInfo file(candidate);
        if (!file.exists())
            continue;
        const QFile::Permissions mode = file.permissions();
        const bool executable = file.isFile()
            && (file.ownerId() == ::geteuid() ? mode.testFlag(QFile::ExeOwner)
                                              : mode & (QFile::ExeGroup | QFile::ExeOther));
        if (!executable)
            found.append(candidate);
    }
    return found;
}

} // namespace kestrov::ODChatCLI
