#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The values the recipes' placeholders take: the monitored user and, of the active server, the
// inference manager's folder and interpreter as stored and the agent's port.
struct TerminalRecipeContext {
    QString username;
    std::optional<QString> inferenceManagerPath;
    std::optional<QString> inferenceManagerPython;
    qint64 agentPort = 8765;

    bool operator==(const TerminalRecipeContext&) const = default;

    // The value of a whole placeholder, brackets included ("<user>", "<path>", "<python>", "<port>");
    // none for any other placeholder and for a text that is blank once trimmed.
    std::optional<QString> value(QStringView token) const;

    // Whether the placeholder stands for a path on the server ("<path>", "<python>"), in which a
    // leading "~" or "~/" means the account's home folder.
    static bool isServerPath(QStringView token);
};

size_t qHash(const TerminalRecipeContext& context, size_t seed = 0);

} // namespace kestrov
