#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrov {

// A colour of a terminal cell: the view's own text or background colour, or a colour the program chose
// (the 256-colour palette already turned into its red, green and blue).
struct TerminalColor {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    bool isDefault = true;

    bool operator==(const TerminalColor&) const = default;
};

// One cell of the terminal grid. A wide character covers two cells: the left one holds it with width 2,
// the right one is an empty continuation with width 0.
struct TerminalCell {
    enum class Underline : quint8 { None, Single, Double, Curly };

    QString text; // the character with its combining marks; empty for a blank cell
    int width = 1;
    bool bold = false;
    bool italic = false;
    bool blink = false;
    bool reverse = false;
    bool strike = false;
    Underline underline = Underline::None;
    TerminalColor foreground;
    TerminalColor background;

    bool operator==(const TerminalCell&) const = default;
};

} // namespace kestrov
