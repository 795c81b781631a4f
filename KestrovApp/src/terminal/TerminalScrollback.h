#pragma once

#include "terminal/TerminalCell.h"

#include <QtGlobal>

#include <vector>

namespace kestrov {

// The lines that scrolled off the top of the terminal, oldest first. It keeps at most `capacity` lines in a
// ring and drops the oldest to make room. A busy `cat` pushes millions of lines through here, so a line is
// stored as it arrives and in little room: its characters (one 32-bit unit per cell, more only for combining
// marks) and its runs of equally drawn cells. Nothing is converted until a line is read, and once the ring is
// full a new line reuses the dropped one's storage, so steady scrolling allocates nothing.
class TerminalScrollback {
public:
    explicit TerminalScrollback(qsizetype capacity);

    qsizetype capacity() const { return m_capacity; }
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Begins a new newest line, dropping the oldest when the scrollback is full; appendCell fills it.
    void startLine();
    // Appends a cell to the newest line: its characters (none for a blank cell or the right half of a wide
    // character, at most TerminalRowCell::maximumCharacters) and its width (2 for a wide character, 0 for its
    // right half). The caller leaves a line's trailing blank cells out.
    // Inline, as it runs for every cell of every line a flood pushes.
    void appendCell(const TerminalCellStyle& style, const char32_t* characters, int count, int width)
    {
        Line& line = *m_newest;
        if (line.runs.empty() || line.runs.back().cells == 0xFFFF || !(line.runs.back().style == style))
            line.runs.push_back({0, style});
        ++line.runs.back().cells;
        ++line.cells;
        if (width == 0) {
            line.units.push_back(rightHalfUnit);
            return;
        }
        line.units.push_back((count > 0 ? characters[0] & characterBits : 0) | (width == 2 ? wideUnit : 0));
        for (int i = 1; i < count && i < TerminalRowCell::maximumCharacters; ++i)
            line.units.push_back(markUnit | (characters[i] & characterBits));
    }
    // Removes the newest line (the terminal takes it back when it grows taller) and reads it into `cells` as
    // readLine does, as many as `cells` holds.
    void takeNewest(std::vector<TerminalRowCell>& cells);

    // How many cells line `index` (0 the oldest) stored.
    int storedCells(qsizetype index) const;
    // Writes line `index`'s cells into `cells`, sized `columns`: its stored cells, then blank ones.
    void readLine(qsizetype index, int columns, std::vector<TerminalRowCell>& cells) const;

private:
    // A unit holds a character (21 bits) and what the cell is besides.
    static constexpr char32_t markUnit = 0x8000'0000; // a combining mark of the cell before
    static constexpr char32_t wideUnit = 0x4000'0000; // a character two columns wide
    static constexpr char32_t rightHalfUnit = 0x2000'0000; // the right half of a wide character
    static constexpr char32_t characterBits = 0x001F'FFFF;

    // A stretch of cells drawn alike.
    struct Run {
        quint16 cells = 0;
        TerminalCellStyle style;
    };
    struct Line {
        // Each cell's first character (0 for a blank cell) with its flags; a combining mark follows in a unit
        // of its own with markUnit set.
        std::vector<char32_t> units;
        std::vector<Run> runs;
        int cells = 0;
    };

    Line& lineAt(qsizetype index) { return m_lines[std::size_t((m_first + index) % m_capacity)]; }
    const Line& lineAt(qsizetype index) const { return m_lines[std::size_t((m_first + index) % m_capacity)]; }

    qsizetype m_capacity;
    std::vector<Line> m_lines; // grows up to the capacity, then is used as a ring from m_first
    qsizetype m_first = 0;
    qsizetype m_count = 0;
    Line m_discarded; // what is filled when nothing is kept
    Line* m_newest = nullptr;
};

} // namespace kestrov
