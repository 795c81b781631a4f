#pragma once

#include <QString>
#include <QStringList>

namespace kestrov {

// The environment a terminal's child starts with.
class TerminalEnvironment {
public:
    // This process's environment (so PATH, HOME, LANG and SSH_AUTH_SOCK reach the child) with TERM set to
    // `terminalName` and, with `trueColor`, COLORTERM=truecolor; without it no COLORTERM at all. LINES and
    // COLUMNS are left out: the child must read the size from its terminal, which changes. Entries are
    // "NAME=value".
    static QStringList defaultEnvironment(const QString& terminalName, bool trueColor);
};

} // namespace kestrov
