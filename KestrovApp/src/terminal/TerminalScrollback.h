#pragma once

#include "terminal/TerminalCell.h"

#include <QString>

#include <deque>
#include <vector>

namespace kestrov {

// The lines that scrolled off the top of the terminal, oldest first. It keeps at most `capacity` lines
// and drops the oldest to make room. Lines are stored compactly (a busy `cat` pushes millions through
// here): one text per line and 14 bytes per cell; the caller leaves trailing blank cells out.
class TerminalScrollback {
public:
    struct StoredCell {
        enum Flag : quint8 { Bold = 1, Italic = 2, Blink = 4, Reverse = 8, Strike = 16 };

        quint16 textStart = 0; // the cell's characters in the line's text (a line is at most 4096 cells)
        quint8 textLength = 0;
        quint8 width = 1;
        quint8 flags = 0;
        TerminalCell::Underline underline = TerminalCell::Underline::None;
        TerminalColor foreground;
        TerminalColor background;
    };

    struct Line {
        QString text;
        std::vector<StoredCell> cells;
    };

    explicit TerminalScrollback(qsizetype capacity);

    qsizetype capacity() const { return m_capacity; }
    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }

    // Makes room for a new newest line and answers it, empty, for the caller to fill. Once the scrollback
    // is full the dropped oldest line's storage is reused, so steady scrolling allocates nothing.
    Line& startLine();
    // Removes and answers the newest line (the terminal takes it back when it grows taller).
    Line takeNewest();
    // Line 0 is the oldest.
    const Line& line(qsizetype index) const { return m_lines[std::size_t(index)]; }

    // The cell at `column` of a stored line; a blank cell beyond its stored cells.
    static TerminalCell cell(const Line& line, int column);
    // A stored cell with its characters.
    static TerminalCell cell(const StoredCell& stored, const QString& text);
    // Appends a cell to `line`: `cell` with its text position set to `characters` (at most 6).
    static void append(Line& line, StoredCell cell, const char32_t* characters, int count);

private:
    qsizetype m_capacity;
    std::deque<Line> m_lines;
    Line m_discarded; // what startLine answers when nothing is kept
};

} // namespace kestrov
