#include "screens/usage/ODUsageText.h"

#include <QStringList>

namespace kestrov {

std::optional<QString> ODUsageText::condensedLastLogin(const std::optional<QString>& text, const QString& username)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only spaces break the line: a tab stays inside its piece, as the agent's columns are space-separated.
    QStringList pieces = trimmed.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.first().compare(username, Qt::CaseInsensitive) != 0)
        return trimmed;
    pieces.removeFirst();
    if (!pieces.isEmpty()) {
        const QString& terminal = pieces.first();
        if (terminal.startsWith(QStringLiteral("pts/")) || terminal.startsWith(QStringLiteral("tty"))
            || terminal.startsWith(u':'))
            pieces.removeFirst();
    }
    const QString joined = pieces.join(u' ');
    return joined.isEmpty() ? trimmed : joined;
}

} // namespace kestrov
