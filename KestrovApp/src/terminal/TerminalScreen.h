#pragma once

#include "terminal/TerminalCell.h"
#include "terminal/TerminalKeyMap.h"
#include "terminal/TerminalScrollback.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace kestrov {

// The terminal's screen: a VT/xterm emulator (libvterm) fed with the child's output. It keeps the cell
// grid with its attributes, the cursor, the lines scrolled off the top, the title the program set
// (OSC 0 and 2) and the directory it reported (OSC 7). It draws nothing: a view paints from it.
// libvterm stays behind this class, so a newer libvterm only changes this file.
class TerminalScreen : public QObject {
    Q_OBJECT

public:
    static constexpr int maximumExtent = 4096;
    static constexpr qsizetype defaultScrollbackLines = 10'000;

    // Columns and rows are kept within 1 and maximumExtent.
    explicit TerminalScreen(int columns = 80,
                            int rows = 24,
                            qsizetype scrollbackLines = defaultScrollbackLines,
                            QObject* parent = nullptr);
    ~TerminalScreen() override;

    // Takes the child's output. Bytes may end anywhere, even inside an escape sequence or a character.
    void feed(QByteArrayView bytes);
    // The child must be told the same size (PtyProcess::resize).
    void resize(int columns, int rows);

    // Types a key press: its bytes, in the modes the program set (application cursor keys among them),
    // arrive as keysReady.
    void type(const TerminalKeyInput& input);
    // What a paste sends around the pasted text (through keysReady): the bracketed-paste markers when the
    // program asked for them, else nothing.
    void startPaste();
    void endPaste();

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // Rows 0 to rows() - 1 are the screen; rows -1 to -scrollbackLines() the scrollback, -1 the newest.
    // Cells outside are blank.
    TerminalCell cell(int row, int column) const;
    // A whole row's cells, columns() of them, into `cells`: painting and searching read rows this way, which
    // allocates nothing once `cells` has grown.
    void readRow(int row, std::vector<TerminalRowCell>& cells) const;
    // The characters of a row, trailing blanks left out.
    QString lineText(int row) const;
    qsizetype scrollbackLines() const { return m_scrollback.size(); }

    // x is the column, y the row.
    QPoint cursor() const { return m_cursor; }
    bool isCursorVisible() const { return m_cursorVisible; }
    // Cleaned as TerminalText::cleanTitle does.
    QString title() const { return m_title; }
    std::optional<QString> directory() const { return m_directory; }

signals:
    // Cells to draw again: x and width in columns, y and height in rows.
    void damaged(QRect cells);
    // Once per feed or resize that moved the cursor or changed its visibility, with where it ended.
    void cursorMoved(QPoint position, bool visible);
    void sizeChanged(int columns, int rows);
    void titleChanged(const QString& title);
    // Absent when the program sent an empty report.
    void directoryChanged(const std::optional<QString>& directory);
    // The bytes of typed keys and paste markers: they go to the child's input, every one, in order.
    void keysReady(const QByteArray& bytes);
    // The emulator's answers to the queries in the output being fed (cursor position, device attributes,
    // mode and setting reports). A program can ask without end and never read them, so they may be dropped.
    void answerReady(const QByteArray& bytes);

private:
    struct Callbacks;
    friend struct Callbacks;

    void reportDirectory(QByteArrayView report);
    void reportCursor();

    VTerm* m_vterm = nullptr;
    VTermScreen* m_screen = nullptr;
    int m_columns = 0;
    int m_rows = 0;
    TerminalScrollback m_scrollback;
    QByteArray m_held;
    // True while output is being fed: what the emulator sends then answers a query.
    bool m_feeding = false;
    QPoint m_cursor;
    bool m_cursorVisible = true;
    bool m_cursorMovedSinceReport = false;
    QString m_title;
    std::optional<QString> m_directory;
    // The scrollback line cell() read last, by its index; -1 once the scrollback or the width changed.
    mutable std::vector<TerminalRowCell> m_cachedCells;
    mutable qsizetype m_cachedLine = -1;
};

} // namespace kestrov
