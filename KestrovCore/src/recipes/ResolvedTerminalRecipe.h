#pragma once

#include "recipes/TerminalRecipe.h"

#include <QList>
#include <QString>

namespace kestrov {

// A recipe with its placeholders filled from a context.
struct ResolvedTerminalRecipe {
    TerminalRecipe recipe;
    QString command;
    // Placeholders left unfilled, brackets included, each once, in order of first appearance.
    QList<QString> unresolvedTokens;
    // Some value held characters a shell treats specially and went in single-quoted.
    bool quotedValues = false;
    // Some value starts with "-": a command would read it as an option of its own (a user "-v" turns
    // "grep <user>" around), and no quoting changes that.
    bool optionLikeValues = false;

    bool operator==(const ResolvedTerminalRecipe&) const = default;

    // Whether the terminal may send the command with its line break: only a read-only recipe whose
    // placeholders were all filled with values that needed no quoting and that no command can take
    // for an option. Any other is typed for the user to review or finish.
    bool autoExecutes() const;
};

size_t qHash(const ResolvedTerminalRecipe& resolved, size_t seed = 0);

} // namespace kestrov
