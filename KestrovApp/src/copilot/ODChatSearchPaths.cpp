#include "copilot/ODChatSearchPaths.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace kestrov::ODChatCLI
