#include "terminal/TerminalView.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "terminal/TerminalEnvironment.h"
#include "terminal/TerminalFindBar.h"
#include "terminal/TerminalText.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrov {

namespace {

// Blank space around the cell grid.
constexpr qreal padding = 6;
constexpr int frameInterval = (1000 + TerminalView::framesPerSecond - 1) / TerminalView::framesPerSecond;

QColor colorOf(TerminalColor color, const QColor& fallback)
{
    return color.isDefault ? fallback : QColor(color.red, color.green, color.blue);
}

QColor blended(const QColor& over, qreal opacity, const QColor& under)
{
    return QColor::fromRgbF(float(over.redF() * opacity + under.redF() * (1 - opacity)),
                            float(over.greenF() * opacity + under.greenF() * (1 - opacity)),
                            float(over.blueF() * opacity + under.blueF() * (1 - opacity)));
}

// Whether the key is one the terminal keeps from the window's shortcuts while it has focus.
bool isTerminalShortcut(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)
        && (event.key() == Qt::Key_C || event.key() == Qt::Key_V || event.key() == Qt::Key_F))
        return true;
    return false;
}

bool isFocusMove(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        && event.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

// How one cell is drawn; neighbours drawn alike share one text run.
struct TerminalView::CellStyle {
    QColor foreground;
    QColor background;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    TerminalCell::Underline underline = TerminalCell::Underline::None;

    bool operator==(const CellStyle&) const = default;
};

TerminalView::TerminalView(QWidget* parent)
    : QWidget(parent)
    , m_background(QColor(0, 0, 0))
    , m_foreground(QColor(229, 229, 229))
    , m_caret(QColor(229, 229, 229))
    , m_font(ODFont::mono(12))
{
    setObjectName(QStringLiteral("terminalView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
    resize(startingSize);

    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &TerminalView::flushDirty);
    m_sinceFlush.start();

    connect(&m_pty, &PtyProcess::outputReceived, &m_screen, [this](const QByteArray& bytes) { m_screen.feed(bytes); });
    connect(&m_screen, &TerminalScreen::keysReady, &m_pty, [this](const QByteArray& bytes) { m_pty.write(bytes); });
    connect(&m_screen, &TerminalScreen::answerReady, &m_pty,
            [this](const QByteArray& bytes) { m_pty.writeAnswer(bytes); });
    connect(&m_pty, &PtyProcess::finished, this, &TerminalView::processTerminated);
    connect(&m_screen, &TerminalScreen::damaged, this, &TerminalView::onDamage);
    connect(&m_screen, &TerminalScreen::cursorMoved, this, &TerminalView::onCursorMoved);
    connect(&m_screen, &TerminalScreen::titleChanged, this, &TerminalView::titleChanged);
    connect(&m_screen, &TerminalScreen::directoryChanged, this, &TerminalView::directoryChanged);
    connect(&m_screen, &TerminalScreen::sizeChanged, this, [this](int columns, int rows) {
        m_pty.resize(columns, rows);
        m_scrollOffset = std::min<int>(m_scrollOffset, int(m_screen.scrollbackLines()));
        emit sizeChanged(columns, rows);
    });

    setTerminalFont(m_font);
}

TerminalView::~TerminalView() = default;

QStringList TerminalView::defaultEnvironment(const QString& terminalName, bool trueColor)
{
    return TerminalEnvironment::defaultEnvironment(terminalName, trueColor);
}

std::expected<void, QString>
TerminalView::startProcess(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    m_pty.resize(m_screen.columns(), m_screen.rows());
    return m_pty.start(program, arguments, environment);
}

void TerminalView::terminate()
{
    m_pty.terminate();
}

bool TerminalView::write(QByteArrayView bytes)
{
    return m_pty.write(bytes);
}

void TerminalView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void TerminalView::setForegroundColor(const QColor& color)
{
    m_foreground = color;
    update();
}

void TerminalView::setCaretColor(const QColor& color)
{
    m_caret = color;
    update();
}

void TerminalView::setTerminalFont(const QFont& font)
{
    m_font = font;
    m_font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    m_font.setKerning(false);
    for (int variant = 0; variant < 4; ++variant) {
        QFont styled = m_font;
        styled.setBold((variant & 1) != 0);
        styled.setItalic((variant & 2) != 0);
        m_fonts[std::size_t(variant)] = styled;
        m_rawFonts[std::size_t(variant)] = QRawFont::fromFont(styled);
        m_glyphs[std::size_t(variant)].clear();
        m_asciiGlyphs[std::size_t(variant)].fill(unknownGlyph);
    }
    m_fallbackGlyphs.clear();
    m_fallbackFonts.clear();
    measureCells();
    fitScreenToSize();
    update();
}

QFont TerminalView::fontFor(bool bold, bool italic) const
{
    return m_fonts[std::size_t((bold ? 1 : 0) + (italic ? 2 : 0))];
}

quint32 TerminalView::glyphOf(int variant, char32_t character)
{
    if (character < asciiGlyphs) {
        quint32& known = m_asciiGlyphs[std::size_t(variant)][character];
        if (known == unknownGlyph)
            known = glyphOfUncached(variant, character);
        return known;
    }
    QHash<char32_t, quint32>& glyphs = m_glyphs[std::size_t(variant)];
    const auto known = glyphs.constFind(character);
    if (known != glyphs.cend())
        return *known;
    const quint32 glyph = glyphOfUncached(variant, character);
    glyphs.insert(character, glyph);
    return glyph;
}

const TerminalView::FallbackGlyph& TerminalView::fallbackGlyphOf(int variant, char32_t character)
{
    const std::pair<int, char32_t> key(variant, character);
    const auto known = m_fallbackGlyphs.constFind(key);
    if (known != m_fallbackGlyphs.cend())
        return *known;
    FallbackGlyph found;
    QTextLayout layout(QString::fromUcs4(&character, 1), m_fonts[std::size_t(variant)]);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = line.isValid() ? layout.glyphRuns() : QList<QGlyphRun>();
    if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1 && runs.first().rawFont().isValid()) {
        const QGlyphRun& run = runs.first();
        auto font = std::find(m_fallbackFonts.cbegin(), m_fallbackFonts.cend(), run.rawFont());
        if (font == m_fallbackFonts.cend()) {
            m_fallbackFonts.push_back(run.rawFont());
            font = m_fallbackFonts.cend() - 1;
        }
        // The layout puts the glyph on its line's baseline; the grid puts it on the row's.
        found = {int(m_rawFonts.size()) + int(font - m_fallbackFonts.cbegin()), run.glyphIndexes().first(),
                 run.positions().first() - QPointF(0, line.ascent())};
    }
    return *m_fallbackGlyphs.insert(key, found);
}

quint32 TerminalView::glyphOfUncached(int variant, char32_t character) const
{
    const QRawFont& font = m_rawFonts[std::size_t(variant)];
    if (!font.isValid() || !font.supportsCharacter(uint(character)))
        return 0;
    const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&character, 1));
    return indexes.size() == 1 ? indexes.first() : 0;
}

void TerminalView::measureCells()
{
    const QFontMetricsF metrics(m_font);
    m_cell = QSizeF(metrics.horizontalAdvance(QLatin1Char('M')), std::ceil(metrics.height()));
    m_ascent = metrics.ascent();
}

void TerminalView::fitScreenToSize()
{
    const int columns = std::max(1, int((width() - 2 * padding) / m_cell.width()));
    const int rows = std::max(1, int((height() - 2 * padding) / m_cell.height()));
    m_screen.resize(columns, rows);
}

void TerminalView::scrollTo(int offset)
{
    offset = std::clamp(offset, 0, int(m_screen.scrollbackLines()));
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    update();
}

QRectF TerminalView::cellRect(int displayRow, int column, int width) const
{
    return {padding + column * m_cell.width(), padding + displayRow * m_cell.height(), width * m_cell.width(),
            m_cell.height()};
}

QPoint TerminalView::cellAt(QPointF point) const
{
    const int column = std::clamp(int(std::floor((point.x() - padding) / m_cell.width())), 0, m_screen.columns() - 1);
    const int displayRow = std::clamp(int(std::floor((point.y() - padding) / m_cell.height())), 0, m_screen.rows() - 1);
    return {column, TerminalSelection::lineOf(m_screen, displayRow - m_scrollOffset)};
}

void TerminalView::onDamage(QRect cells)
{
    const qsizetype scrollback = m_screen.scrollbackLines();
    const qsizetype added = scrollback - m_knownScrollback;
    m_knownScrollback = scrollback;
    if (m_scrollOffset > 0) {
        // Reading the history: it stays where it is while new lines push in below.
        if (added > 0)
            m_scrollOffset = int(std::min<qsizetype>(m_scrollOffset + added, scrollback));
        markRowsDirty(0, m_screen.rows() - 1);
        return;
    }
    markRowsDirty(cells.top(), cells.bottom());
}

void TerminalView::onCursorMoved()
{
    // A flood moves the caret a few times per line: a move only marks its rows, the frame repaints them once.
    const QPoint caret = m_screen.cursor();
    markRowsDirty(m_caretCell.y() + m_scrollOffset, m_caretCell.y() + m_scrollOffset);
    markRowsDirty(caret.y() + m_scrollOffset, caret.y() + m_scrollOffset);
    m_caretCell = caret;
}

void TerminalView::markRowsDirty(int first, int last)
{
    const int rows = m_screen.rows();
    if (m_dirtyRows.size() != std::size_t(rows))
        m_dirtyRows.assign(std::size_t(rows), false);
    first = std::max(first, 0);
    last = std::min(last, rows - 1);
    if (first > last)
        return;
    std::fill(m_dirtyRows.begin() + first, m_dirtyRows.begin() + last + 1, true);
    if (m_frameTimer.isActive())
        return;
    const qint64 wait = frameInterval - m_sinceFlush.elapsed();
    if (wait <= 0)
        flushDirty();
    else
        m_frameTimer.start(int(wait));
}

void TerminalView::flushDirty()
{
    m_sinceFlush.restart();
    QRegion region;
    const int rows = int(m_dirtyRows.size());
    for (int row = 0; row < rows;) {
        if (!m_dirtyRows[std::size_t(row)]) {
            ++row;
            continue;
        }
        int end = row;
        while (end + 1 < rows && m_dirtyRows[std::size_t(end + 1)])
            ++end;
        // Whole rows, the padding beside them included; a pixel more above and below for the caret's outline.
        const QRectF band = cellRect(row, 0).united(cellRect(end, 0));
        region += QRect(0, int(std::floor(band.top())) - 1, width(), int(std::ceil(band.height())) + 2);
        row = end + 1;
    }
    std::fill(m_dirtyRows.begin(), m_dirtyRows.end(), false);
    if (!region.isEmpty())
        update(region);
}

void TerminalView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int rows = m_screen.rows();
    // The rows under the parts to paint (the frame's damaged rows, or everything), each painted once.
    m_rowsToPaint.assign(std::size_t(rows), false);
    for (const QRect& area : event->region()) {
        painter.fillRect(area, m_background);
        const int first = std::clamp(int(std::floor((area.top() - padding) / m_cell.height())), 0, rows - 1);
        const int last = std::clamp(int(std::floor((area.bottom() - padding) / m_cell.height())), 0, rows - 1);
        std::fill(m_rowsToPaint.begin() + first, m_rowsToPaint.begin() + last + 1, true);
    }
    QList<TerminalFind::Match> rowMatches;
    for (int row = 0; row < rows; ++row) {
        if (!m_rowsToPaint[std::size_t(row)])
            continue;
        // The matches on the row's line, found by their place in the sorted list.
        const int line = TerminalSelection::lineOf(m_screen, row - m_scrollOffset);
        rowMatches.clear();
        for (auto match
             = std::lower_bound(m_matches.cbegin(), m_matches.cend(), line,
                                [](const TerminalFind::Match&found, int wanted) { return found.line < wanted; });
             match != m_matches.cend() && match->line == line; ++match)
            rowMatches.append(*match);
        paintRow(painter, row, rowMatches);
    }
}

void TerminalView::paintRow(QPainter& painter, int displayRow, const QList<TerminalFind::Match>& rowMatches)
{
    const int screenRow = displayRow - m_scrollOffset;
    const int line = TerminalSelection::lineOf(m_screen, screenRow);
    const int columns = m_screen.columns();
    std::vector<TerminalRowCell>& cells = m_rowCells;
    m_screen.readRow(screenRow, cells);

    const std::optional<TerminalFind::Match> current = currentMatch();
    const QPoint caret = m_screen.cursor();
    const bool caretHere = m_screen.isCursorVisible() && screenRow == caret.y();
    const bool solidCaret = caretHere && hasFocus();
    const QColor selectionBackground = blended(m_caret, 0.35, m_background);
    const QColor matchBackground = blended(ODColor::amber, 0.3, m_background);
    // The selected columns of this line: from `selectedFrom` up to and with `selectedTo`.
    int selectedFrom = columns;
    int selectedTo = -1;
    if (!m_selection.isEmpty()) {
        const QPoint first = m_selection.start(m_screen);
        const QPoint last = m_selection.end(m_screen);
        if (line >= first.y() && line <= last.y()) {
            selectedFrom = line == first.y() ? first.x() : 0;
            selectedTo = line == last.y() ? last.x() : columns - 1;
        }
    }

    std::vector<CellStyle>& styles = m_rowStyles;
    styles.resize(std::size_t(columns));
    // Neighbours mostly share their look: it is worked out again only where the cell's style changes.
    const TerminalCellStyle* previous = nullptr;
    CellStyle look;
    for (int column = 0; column < columns; ++column) {
        const TerminalCellStyle& cell = cells[std::size_t(column)].style;
        if (!previous || !(cell == *previous)) {
            look = {colorOf(cell.foreground, m_foreground), colorOf(cell.background, m_background),
                    cell.has(TerminalCellStyle::Bold),      cell.has(TerminalCellStyle::Italic),
                    cell.has(TerminalCellStyle::Strike),    cell.underline};
            if (cell.has(TerminalCellStyle::Reverse))
                std::swap(look.foreground, look.background);
            previous = &cell;
        }
        CellStyle& style = styles[std::size_t(column)];
        style = look;
        for (const TerminalFind::Match& found : rowMatches) {
            if (column >= found.column && column < found.column + found.width) {
                // Matches take colours of their own, so a match in coloured text stays readable.
                const bool isCurrent = current && *current == found;
                style.background = isCurrent ? ODColor::amber : matchBackground;
                style.foreground = isCurrent ? m_background : m_foreground;
            }
        }
        if (column >= selectedFrom && column <= selectedTo)
            style.background = selectionBackground;
        if (solidCaret && column == caret.x()) {
            style.background = m_caret;
            style.foreground = m_background;
        }
    }

    // Backgrounds, one rectangle per stretch of one colour.
    for (int column = 0; column < columns;) {
        int end = column + 1;
        while (end < columns && styles[std::size_t(end)].background == styles[std::size_t(column)].background)
            ++end;
        if (styles[std::size_t(column)].background != m_background)
            painter.fillRect(cellRect(displayRow, column, end - column), styles[std::size_t(column)].background);
        column = end;
    }

    // Text: one glyph run per stretch of one font and colour, placed on the grid. Characters the grid's font
    // lacks take the glyph the font fallback found for them; what has no single glyph (a character with its
    // combining marks) is laid out on its own cell.
    const qreal baseline = padding + displayRow * m_cell.height() + m_ascent;
    QList<quint32>& glyphs = m_runGlyphs;
    QList<QPointF>& positions = m_runPositions;
    int runFont = 0;
    QColor runColor;
    auto flush = [&] {
        if (glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(runFont < int(m_rawFonts.size()) ? m_rawFonts[std::size_t(runFont)]
                                                        : m_fallbackFonts[std::size_t(runFont) - m_rawFonts.size()]);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.setPen(runColor);
        painter.drawGlyphRun(QPointF(), run);
        glyphs.clear();
        positions.clear();
    };
    for (int column = 0; column < columns; ++column) {
        const TerminalRowCell& cell = cells[std::size_t(column)];
        if (cell.width == 0 || cell.count == 0 || (cell.count == 1 && cell.characters[0] == U' '))
            continue;
        const CellStyle& style = styles[std::size_t(column)];
        const int variant = (style.bold ? 1 : 0) + (style.italic ? 2 : 0);
        int font = variant;
        quint32 glyph = cell.count == 1 ? glyphOf(variant, cell.characters[0]) : 0;
        QPointF at(padding + column * m_cell.width(), baseline);
        if (glyph == 0 && cell.count == 1) {
            const FallbackGlyph& fallback = fallbackGlyphOf(variant, cell.characters[0]);
            font = fallback.font;
            glyph = fallback.glyph;
            at += fallback.offset;
        }
        if (font < 0 || (glyph == 0 && font < int(m_rawFonts.size()))) {
            flush();
            painter.setFont(fontFor(style.bold, style.italic));
            painter.setPen(style.foreground);
            painter.drawText(QPointF(padding + column * m_cell.width(), baseline), cell.text());
            continue;
        }
        if (!glyphs.isEmpty() && (font != runFont || style.foreground != runColor))
            flush();
        runFont = font;
        runColor = style.foreground;
        glyphs.append(glyph);
        positions.append(at);
    }
    flush();

    // Lines under and through the text.
    for (int column = 0; column < columns; ++column) {
        const CellStyle& style = styles[std::size_t(column)];
        if (style.underline == TerminalCell::Underline::None && !style.strike)
            continue;
        const QRectF area = cellRect(displayRow, column);
        if (style.underline != TerminalCell::Underline::None) {
            const qreal y = baseline + 2.5;
            painter.fillRect(QRectF(area.left(), y - 0.5, area.width(), 1), style.foreground);
            if (style.underline == TerminalCell::Underline::Double)
                painter.fillRect(QRectF(area.left(), y + 1.5, area.width(), 1), style.foreground);
        }
        if (style.strike)
            painter.fillRect(QRectF(area.left(), baseline - m_ascent * 0.35, area.width(), 1), style.foreground);
    }

    if (caretHere && !solidCaret) {
        painter.setPen(QPen(m_caret, 1));
        painter.setBrush(Qt::NoBrush);
        const int width = std::max<int>(1, cells[std::size_t(std::clamp(caret.x(), 0, columns - 1))].width);
        painter.drawRect(cellRect(displayRow, caret.x(), width).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void TerminalView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitScreenToSize();
    if (m_findBar)
        m_findBar->move(width() - m_findBar->width() - 12, 8);
    update();
}

bool TerminalView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isFocusMove(*key)
            && (isTerminalShortcut(*key) || TerminalKeyMap::map(key->key(), key->modifiers(), key->text()))) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isFocusMove(*key)) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (event->key()) {
        case Qt::Key_C:
            copySelection();
            return;
        case Qt::Key_V:
            paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return;
        case Qt::Key_F:
            showFind();
            return;
        default:
            break;
        }
    }
    if (modifiers == Qt::ShiftModifier && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        scrollTo(m_scrollOffset + (event->key() == Qt::Key_PageUp ? 1 : -1) * m_screen.rows());
        return;
    }
    if (const std::optional<TerminalKeyInput> input
        = TerminalKeyMap::map(event->key(), event->modifiers(), event->text())) {
        typeInput(*input);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TerminalView::typeInput(const TerminalKeyInput& input)
{
    scrollTo(0);
    m_screen.type(input);
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        typeInput(TerminalKeyInput::ofText(event->commitString()));
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        const QPoint caret = m_screen.cursor();
        return cellRect(caret.y() + m_scrollOffset, caret.x()).toAlignedRect();
    }
    return QWidget::inputMethodQuery(query);
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        paste(clipboard->text(clipboard->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint cell = cellAt(event->position());
    m_selecting = true;
    m_pressCell = cell;
    const bool tripleClick = m_sinceDoubleClick.isValid()
        && m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    m_sinceDoubleClick.invalidate();
    m_selection = tripleClick ? TerminalSelection(cell, cell, TerminalSelection::Unit::Line) : TerminalSelection();
    update();
}

void TerminalView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !event->buttons().testFlag(Qt::LeftButton))
        return;
    const QPoint cell = cellAt(event->position());
    if (m_selection.isEmpty()) {
        if (cell == m_pressCell)
            return;
        m_selection = TerminalSelection(m_pressCell, cell, TerminalSelection::Unit::Cell);
    } else {
        m_selection.setHead(cell);
    }
    update();
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(event->position());
    m_selecting = true;
    m_pressCell = cell;
    m_selection = TerminalSelection(cell, cell, TerminalSelection::Unit::Word);
    m_sinceDoubleClick.start();
    update();
}

void TerminalView::wheelEvent(QWheelEvent* event)
{
    m_wheelRemainder += event->angleDelta().y();
    const int lines = m_wheelRemainder * wheelLines / 120;
    m_wheelRemainder -= lines * 120 / wheelLines;
    scrollTo(m_scrollOffset + lines);
    event->accept();
}

void TerminalView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    onCursorMoved();
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    onCursorMoved();
}

QString TerminalView::selectedText() const
{
    return m_selection.text(m_screen);
}

void TerminalView::copySelection()
{
    const QString text = selectedText();
    if (text.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

void TerminalView::paste(const QString& text)
{
    const QString clean = TerminalText::cleanPaste(text);
    if (clean.isEmpty() || !m_pty.isRunning())
        return;
    scrollTo(0);
    m_screen.startPaste();
    m_pty.write(clean.toUtf8());
    m_screen.endPaste();
}

void TerminalView::showFind()
{
    if (!m_findBar) {
        m_findBar = new TerminalFindBar(this);
        m_findBar->adjustSize();
        connect(m_findBar, &TerminalFindBar::needleChanged, this, [this] {
            m_matches = TerminalFind::matches(m_screen, m_findBar->needle());
            m_currentMatch = m_matches.size() - 1;
            showMatch();
        });
        connect(m_findBar, &TerminalFindBar::stepRequested, this, &TerminalView::findAgain);
        connect(m_findBar, &TerminalFindBar::closeRequested, this, &TerminalView::closeFind);
    }
    m_findBar->move(width() - m_findBar->width() - 12, 8);
    m_findBar->show();
    m_findBar->raise();
    m_findBar->editor()->setFocus();
    m_findBar->editor()->selectAll();
}

std::optional<TerminalFind::Match> TerminalView::currentMatch() const
{
    if (m_currentMatch < 0 || m_currentMatch >= m_matches.size())
        return std::nullopt;
    return m_matches[m_currentMatch];
}

// The search starts at the bottom; "next" walks up into the history, where what was printed earlier is.
void TerminalView::findAgain(bool backwards)
{
    if (!m_findBar)
        return;
    const std::optional<TerminalFind::Match> was = currentMatch();
    // The text may have moved since the last step: the matches are found again and the step is taken from
    // where the current one stood.
    m_matches = TerminalFind::matches(m_screen, m_findBar->needle());
    if (m_matches.isEmpty()) {
        m_currentMatch = -1;
        showMatch();
        return;
    }
    const auto at = [](const TerminalFind::Match& found) { return std::pair(found.line, found.column); };
    const qsizetype count = m_matches.size();
    if (!was) {
        m_currentMatch = count - 1;
    } else if (backwards) {
        const auto next = std::upper_bound(
            m_matches.cbegin(), m_matches.cend(), at(*was),
            [&](std::pair<int, int> place, const TerminalFind::Match& found) { return place < at(found); });
        m_currentMatch = next == m_matches.cend() ? 0 : next - m_matches.cbegin();
    } else {
        const auto next = std::lower_bound(
            m_matches.cbegin(), m_matches.cend(), at(*was),
            [&](const TerminalFind::Match& found, std::pair<int, int> place) { return at(found) < place; });
        m_currentMatch = next == m_matches.cbegin() ? count - 1 : (next - m_matches.cbegin()) - 1;
    }
    showMatch();
}

void TerminalView::showMatch()
{
    if (const std::optional<TerminalFind::Match> found = currentMatch()) {
        const int row = TerminalSelection::rowOf(m_screen, found->line);
        if (row + m_scrollOffset < 0 || row + m_scrollOffset >= m_screen.rows())
            scrollTo(row >= 0 ? 0 : -row + m_screen.rows() / 2);
    }
    updateFindStatus();
    update();
}

void TerminalView::updateFindStatus()
{
    if (!m_findBar)
        return;
    if (m_findBar->needle().isEmpty())
        m_findBar->setStatus({});
    else if (m_matches.isEmpty())
        m_findBar->setStatus(QStringLiteral("no match"));
    else
        m_findBar->setStatus(QStringLiteral("%1/%2").arg(m_currentMatch + 1).arg(m_matches.size()));
}

void TerminalView::closeFind()
{
    if (!m_findBar)
        return;
    m_findBar->hide();
    m_matches.clear();
    m_currentMatch = -1;
    setFocus();
    update();
}

} // namespace kestrov
