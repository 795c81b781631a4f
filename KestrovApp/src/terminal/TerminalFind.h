#pragma once

#include <QList>
#include <QString>

namespace kestrov {

class TerminalScreen;

// Finds a text in the terminal's scrollback and screen, ignoring case.
class TerminalFind {
public:
    // A match on a line (counted as TerminalSelection counts them): its first column and how many columns
    // it covers.
    struct Match {
        int line = 0;
        int column = 0;
        int width = 0;

        bool operator==(const Match&) const = default;
    };

    // Every match, oldest line first and left to right; none for an empty needle.
    static QList<Match> matches(const TerminalScreen& screen, const QString& needle);
};

} // namespace kestrov
