#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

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

// How a cell is drawn, apart from its characters.
struct TerminalCellStyle {
    enum Flag : quint8 { Bold = 1, Italic = 2, Blink = 4, Reverse = 8, Strike = 16 };

    quint8 flags = 0;
    TerminalCell::Underline underline = TerminalCell::Underline::None;
    TerminalColor foreground;
    TerminalColor background;

    bool has(Flag flag) const { return (flags & flag) != 0; }
    bool operator==(const TerminalCellStyle&) const = default;
};

// A cell as the screen hands out whole rows of them (TerminalScreen::readRow): its characters held in place, so
// reading, painting and searching rows allocates nothing per cell.
struct TerminalRowCell {
    static constexpr int maximumCharacters = 6;

    std::array<char32_t, maximumCharacters> characters{};
    quint8 count = 0; // 0 for a blank cell and for the right half of a wide character
    quint8 width = 1;
    TerminalCellStyle style;

    QString text() const { return count > 0 ? QString::fromUcs4(characters.data(), count) : QString(); }
    // Appends the characters to `text`, a blank cell as a space; the right half of a wide character adds nothing.
    void appendText(QString& text) const
    {
        if (width == 0)
            return;
        if (count == 0)
            text.append(u' ');
        for (int i = 0; i < count; ++i) {
            const char32_t character = characters[std::size_t(i)];
            if (QChar::requiresSurrogates(character)) {
                text.append(QChar(QChar::highSurrogate(character)));
                text.append(QChar(QChar::lowSurrogate(character)));
            } else {
                text.append(QChar(char16_t(character)));
            }
        }
    }
    TerminalCell cell() const
    {
        TerminalCell cell;
        cell.text = text();
        cell.width = width;
        cell.bold = style.has(TerminalCellStyle::Bold);
        cell.italic = style.has(TerminalCellStyle::Italic);
        cell.blink = style.has(TerminalCellStyle::Blink);
        cell.reverse = style.has(TerminalCellStyle::Reverse);
        cell.strike = style.has(TerminalCellStyle::Strike);
        cell.underline = style.underline;
        cell.foreground = style.foreground;
        cell.background = style.background;
        return cell;
    }
};

} // namespace kestrov
