#pragma once

#include "terminal/PtyProcess.h"
#include "terminal/TerminalFind.h"
#include "terminal/TerminalScreen.h"
#include "terminal/TerminalSelection.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QTimer>
#include <QWidget>

#include <array>
#include <expected>
#include <optional>
#include <vector>

namespace kestrov {

class TerminalFindBar;

// A terminal on the desktop: a child program on a pseudo-terminal, its output kept by a TerminalScreen and
// painted here, the keyboard typed into it. It selects and copies (Ctrl+Shift+C), pastes (Ctrl+Shift+V,
// the middle button), scrolls back (the wheel, Shift+PgUp/PgDn) and finds (Ctrl+Shift+F).
//
// With focus it takes every Ctrl+letter and Tab for the program; Ctrl+Tab and Ctrl+Shift+Tab move the focus
// on. What the remote side prints never acts on the desktop: clipboard and link sequences are ignored, the
// title arrives cleaned, and pasted text cannot carry control sequences.
//
// Painting follows the screen's damage, at most 60 frames a second, so a flood of output leaves the window
// responsive. The view keeps its size while hidden, so a child started then gets the size it will be shown at.
class TerminalView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize startingSize{720, 420};
    static constexpr int framesPerSecond = 60;
    static constexpr int wheelLines = 3;

    explicit TerminalView(QWidget* parent = nullptr);
    ~TerminalView() override;

    // The environment a child is usually started with (see TerminalEnvironment).
    static QStringList defaultEnvironment(const QString& terminalName, bool trueColor);

    // Starts `program` at the view's current size; see PtyProcess::start.
    std::expected<void, QString>
    startProcess(const QString& program, const QStringList& arguments, const QStringList& environment);
    // Hangs the child up; processTerminated follows once it has ended.
    void terminate();
    bool isRunning() const { return m_pty.isRunning(); }
    // Writes to the child's input; false, and nothing sent, without a running child.
    bool write(QByteArrayView bytes);

    void setBackgroundColor(const QColor& color);
    void setForegroundColor(const QColor& color);
    void setCaretColor(const QColor& color);
    void setTerminalFont(const QFont& font);
    QColor backgroundColor() const { return m_background; }
    QColor foregroundColor() const { return m_foreground; }
    QColor caretColor() const { return m_caret; }
    QFont terminalFont() const { return m_font; }

    int columns() const { return m_screen.columns(); }
    int rows() const { return m_screen.rows(); }
    QSizeF cellSize() const { return m_cell; }
    // How many lines the view shows above the screen's top; 0 at the bottom.
    int scrollOffset() const { return m_scrollOffset; }
    void scrollTo(int offset);

    const TerminalSelection& selection() const { return m_selection; }
    QString selectedText() const;
    // Copies the selection to the clipboard and the primary selection.
    void copySelection();
    // Pastes text as typed by the user, cleaned (TerminalText::cleanPaste) and bracketed when the program
    // asked for it.
    void paste(const QString& text);

    // The find bar, made on first use; shown by Ctrl+Shift+F.
    void showFind();
    TerminalFindBar* findBar() const { return m_findBar; }
    const QList<TerminalFind::Match>& findMatches() const { return m_matches; }
    // The match shown now; absent without one.
    std::optional<TerminalFind::Match> currentMatch() const;

    // The screen the view paints; feeding it directly shows text without a child.
    TerminalScreen& screen() { return m_screen; }
    const TerminalScreen& screen() const { return m_screen; }
    const PtyProcess& process() const { return m_pty; }

    // The cell under a point of the view, as a line position (TerminalSelection) and a column.
    QPoint cellAt(QPointF point) const;

signals:
    void sizeChanged(int columns, int rows);
    void titleChanged(const QString& title);
    void directoryChanged(const std::optional<QString>& directory);
    void processTerminated(std::optional<int> exitCode);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void measureCells();
    void fitScreenToSize();
    void onDamage(QRect cells);
    void onCursorMoved();
    // Marks display rows to paint again with the next frame.
    void markRowsDirty(int first, int last);
    void flushDirty();
    QRectF cellRect(int displayRow, int column, int width = 1) const;
    void paintRow(QPainter& painter, int displayRow, const QList<TerminalFind::Match>& rowMatches);
    void typeInput(const TerminalKeyInput& input);

    void closeFind();
    void findAgain(bool backwards);
    void showMatch();
    void updateFindStatus();
    QFont fontFor(bool bold, bool italic) const;
    // The glyph of a character in a font variant, 0 when the font has none.
    quint32 glyphOf(int variant, char32_t character);
    quint32 glyphOfUncached(int variant, char32_t character) const;

    struct CellStyle;
    // A character the grid's font lacks, as the font fallback draws it: its font (past the four variants, an
    // index into m_fallbackFonts; -1 without a single glyph), its glyph, and its place from the cell's baseline.
    struct FallbackGlyph {
        int font = -1;
        quint32 glyph = 0;
        QPointF offset;
    };
    const FallbackGlyph& fallbackGlyphOf(int variant, char32_t character);
    static constexpr char32_t asciiGlyphs = 128;
    static constexpr quint32 unknownGlyph = 0xFFFF'FFFF;

    PtyProcess m_pty;
    TerminalScreen m_screen;
    QColor m_background;
    QColor m_foreground;
    QColor m_caret;
    QFont m_font;
    std::array<QFont, 4> m_fonts; // regular, bold, italic, bold italic
    // The same variants' glyphs: characters the font has are placed on the grid without shaping.
    std::array<QRawFont, 4> m_rawFonts;
    std::array<QHash<char32_t, quint32>, 4> m_glyphs;
    // The same for the characters most output is made of, without a lookup.
    std::array<std::array<quint32, asciiGlyphs>, 4> m_asciiGlyphs;
    // A painted row's cells and looks, kept so painting allocates nothing per row.
    std::vector<TerminalRowCell> m_rowCells;
    std::vector<CellStyle> m_rowStyles;
    QList<quint32> m_runGlyphs;
    QList<QPointF> m_runPositions;
    QHash<std::pair<int, char32_t>, FallbackGlyph> m_fallbackGlyphs;
    std::vector<QRawFont> m_fallbackFonts;
    QSizeF m_cell{8, 16};
    qreal m_ascent = 12;
    int m_scrollOffset = 0;
    qsizetype m_knownScrollback = 0;
    QPoint m_caretCell;

    std::vector<bool> m_dirtyRows;
    std::vector<bool> m_rowsToPaint;
    QTimer m_frameTimer;
    QElapsedTimer m_sinceFlush;

    TerminalSelection m_selection;
    bool m_selecting = false;
    QPoint m_pressCell;
    int m_wheelRemainder = 0;
    QElapsedTimer m_sinceDoubleClick;

    TerminalFindBar* m_findBar = nullptr;
    QList<TerminalFind::Match> m_matches;
    qsizetype m_currentMatch = -1;
};

} // namespace kestrov
