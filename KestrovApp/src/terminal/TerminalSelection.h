#pragma once

#include <QList>
#include <QPoint>
#include <QString>

namespace kestrov {

class TerminalScreen;

// A stretch of the terminal's text, from the scrollback's oldest line down to the screen's last row.
// Positions count lines from the oldest scrollback line (the line's screen row plus the scrollback's
// size), so a selection stays on its text while the screen scrolls. Both ends are inclusive cells.
class TerminalSelection {
public:
    enum class Unit { Cell, Word, Line };

    TerminalSelection() = default;
    TerminalSelection(QPoint anchor, QPoint head, Unit unit);

    bool isEmpty() const { return !m_active; }
    QPoint anchor() const { return m_anchor; }
    QPoint head() const { return m_head; }
    Unit unit() const { return m_unit; }
    void setHead(QPoint head) { m_head = head; }

    // The selected cells in reading order, grown to whole words or lines as the unit says.
    QPoint start(const TerminalScreen& screen) const;
    QPoint end(const TerminalScreen& screen) const;
    bool contains(const TerminalScreen& screen, int line, int column) const;

    // The selected text: each line's characters once (a wide character counts once), trailing blanks cut,
    // lines joined with "\n".
    QString text(const TerminalScreen& screen) const;

    // A line position's screen row (negative in the scrollback), and back.
    static int rowOf(const TerminalScreen& screen, int line);
    static int lineOf(const TerminalScreen& screen, int row);

    // The characters of a line and, for each of them (UTF-16 unit), the column it stands in; blank cells
    // are spaces and the right half of a wide character adds nothing.
    struct LineText {
        QString text;
        QList<int> columns;
    };
    static LineText lineText(const TerminalScreen& screen, int line);

private:
    bool m_active = false;
    QPoint m_anchor;
    QPoint m_head;
    Unit m_unit = Unit::Cell;
};

} // namespace kestrov
