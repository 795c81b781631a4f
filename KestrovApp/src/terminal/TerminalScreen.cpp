#include "terminal/TerminalScreen.h"

#include "terminal/TerminalFeedCut.h"
#include "terminal/TerminalText.h"

#include <QUrl>

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace kestrov {

namespace {

// libvterm marks the right half of a wide character with this value in place of a character.
constexpr uint32_t continuation = 0xFFFFFFFF;

int clampedExtent(int value)
{
    return std::clamp(value, 1, TerminalScreen::maximumExtent);
}

using Characters = std::array<char32_t, VTERM_MAX_CHARS_PER_CELL>;

// The cell's characters (none for a blank cell or the right half of a wide character), and how many.
int charactersOf(const VTermScreenCell& cell, Characters& characters)
{
    if (cell.chars[0] == continuation)
        return 0;
    int count = 0;
    while (count < VTERM_MAX_CHARS_PER_CELL && cell.chars[count] != 0) {
        characters[std::size_t(count)] = char32_t(cell.chars[count]);
        ++count;
    }
    return count;
}

TerminalColor colorOf(VTermColor color, bool isDefault, const VTermScreen* screen)
{
    if (isDefault)
        return {};
    vterm_screen_convert_color_to_rgb(screen, &color);
    return {color.rgb.red, color.rgb.green, color.rgb.blue, false};
}

TerminalCellStyle styleOf(const VTermScreenCell& cell, const VTermScreen* screen)
{
    TerminalCellStyle style;
    style.flags = quint8(
        (cell.attrs.bold ? TerminalCellStyle::Bold : 0) | (cell.attrs.italic ? TerminalCellStyle::Italic : 0)
        | (cell.attrs.blink ? TerminalCellStyle::Blink : 0) | (cell.attrs.reverse ? TerminalCellStyle::Reverse : 0)
        | (cell.attrs.strike ? TerminalCellStyle::Strike : 0));
    style.underline = TerminalCell::Underline(cell.attrs.underline);
    style.foreground = colorOf(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg), screen);
    style.background = colorOf(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), screen);
    return style;
}

// Turns cells' attributes and colours into styles, converting again only when they differ from the cell before:
// neighbours are mostly drawn alike, and the colour conversion is the dear part. The raw bytes compared may
// differ where the styles do not (unused bits), which costs a conversion, never a wrong style.
class StyleReader {
public:
    explicit StyleReader(const VTermScreen* screen)
        : m_screen(screen)
    {
    }

    const TerminalCellStyle& of(const VTermScreenCell& cell)
    {
        if (!m_known || std::memcmp(&cell.attrs, &m_attrs, sizeof m_attrs) != 0
            || std::memcmp(&cell.fg, &m_foreground, sizeof m_foreground) != 0
            || std::memcmp(&cell.bg, &m_background, sizeof m_background) != 0) {
            m_style = styleOf(cell, m_screen);
            std::memcpy(&m_attrs, &cell.attrs, sizeof m_attrs);
            std::memcpy(&m_foreground, &cell.fg, sizeof m_foreground);
            std::memcpy(&m_background, &cell.bg, sizeof m_background);
            m_known = true;
        }
        return m_style;
    }

private:
    const VTermScreen* m_screen;
    bool m_known = false;
    VTermScreenCellAttrs m_attrs{};
    VTermColor m_foreground{};
    VTermColor m_background{};
    TerminalCellStyle m_style;
};

void fillRowCell(TerminalRowCell& into, const VTermScreenCell& cell, const TerminalCellStyle& style)
{
    into.style = style;
    if (cell.chars[0] == continuation) {
        into.count = 0;
        into.width = 0;
        return;
    }
    into.width = quint8(cell.width);
    int count = 0;
    while (count < VTERM_MAX_CHARS_PER_CELL && count < TerminalRowCell::maximumCharacters && cell.chars[count] != 0) {
        into.characters[std::size_t(count)] = char32_t(cell.chars[count]);
        ++count;
    }
    into.count = quint8(count);
}

bool isBlank(const VTermScreenCell& cell)
{
    return cell.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.reverse && !cell.attrs.underline
        && !cell.attrs.strike;
}

// Stores a line that scrolled off; most are much shorter than the terminal is wide, and the blank rest
// is not stored.
void storeLine(TerminalScrollback& scrollback, int columns, const VTermScreenCell* cells, const VTermScreen* screen)
{
    while (columns > 0 && isBlank(cells[columns - 1]))
        --columns;
    scrollback.startLine();
    StyleReader styles(screen);
    Characters characters{};
    for (int column = 0; column < columns; ++column) {
        const VTermScreenCell& cell = cells[column];
        const int count = charactersOf(cell, characters);
        scrollback.appendCell(styles.of(cell), characters.data(), count,
                              cell.chars[0] == continuation ? 0 : int(cell.width));
    }
}

VTermColor vtermColorOf(TerminalColor color, const VTermColor& defaultColor)
{
    if (color.isDefault)
        return defaultColor;
    VTermColor rgb;
    vterm_color_rgb(&rgb, color.red, color.green, color.blue);
    return rgb;
}

// Puts a line read back from the scrollback into libvterm's form.
void restoreLine(const std::vector<TerminalRowCell>& line, VTermScreenCell* cells, const VTermState* state)
{
    VTermColor defaultForeground;
    VTermColor defaultBackground;
    vterm_state_get_default_colors(state, &defaultForeground, &defaultBackground);
    defaultForeground.type |= VTERM_COLOR_DEFAULT_FG;
    defaultBackground.type |= VTERM_COLOR_DEFAULT_BG;
    for (std::size_t column = 0; column < line.size(); ++column) {
        const TerminalRowCell& stored = line[column];
        VTermScreenCell& cell = cells[column];
        cell = VTermScreenCell{};
        cell.width = 1;
        if (stored.width == 0) {
            cell.chars[0] = continuation;
        } else {
            for (int i = 0; i < stored.count && i < VTERM_MAX_CHARS_PER_CELL; ++i)
                cell.chars[i] = uint32_t(stored.characters[std::size_t(i)]);
            cell.width = char(stored.width);
        }
        const TerminalCellStyle& style = stored.style;
        cell.attrs.bold = style.has(TerminalCellStyle::Bold);
        cell.attrs.italic = style.has(TerminalCellStyle::Italic);
        cell.attrs.blink = style.has(TerminalCellStyle::Blink);
        cell.attrs.reverse = style.has(TerminalCellStyle::Reverse);
        cell.attrs.strike = style.has(TerminalCellStyle::Strike);
        cell.attrs.underline = unsigned(style.underline);
        cell.fg = vtermColorOf(style.foreground, defaultForeground);
        cell.bg = vtermColorOf(style.background, defaultBackground);
    }
}

VTermKey vtermKeyOf(TerminalKey key)
{
    switch (key) {
    case TerminalKey::Enter:
        return VTERM_KEY_ENTER;
    case TerminalKey::Tab:
        return VTERM_KEY_TAB;
    case TerminalKey::Backspace:
        return VTERM_KEY_BACKSPACE;
    case TerminalKey::Escape:
        return VTERM_KEY_ESCAPE;
    case TerminalKey::Up:
        return VTERM_KEY_UP;
    case TerminalKey::Down:
        return VTERM_KEY_DOWN;
    case TerminalKey::Left:
        return VTERM_KEY_LEFT;
    case TerminalKey::Right:
        return VTERM_KEY_RIGHT;
    case TerminalKey::Insert:
        return VTERM_KEY_INS;
    case TerminalKey::Delete:
        return VTERM_KEY_DEL;
    case TerminalKey::Home:
        return VTERM_KEY_HOME;
    case TerminalKey::End:
        return VTERM_KEY_END;
    case TerminalKey::PageUp:
        return VTERM_KEY_PAGEUP;
    case TerminalKey::PageDown:
        return VTERM_KEY_PAGEDOWN;
    default:
        return VTermKey(VTERM_KEY_FUNCTION(1 + int(key) - int(TerminalKey::F1)));
    }
}

} // namespace

// libvterm's C callbacks, each handed the screen as `user`.
struct TerminalScreen::Callbacks {
    static TerminalScreen* of(void* user) { return static_cast<TerminalScreen*>(user); }

    static int damage(VTermRect rect, void* user)
    {
        emit of(user)->damaged(
            QRect(rect.start_col, rect.start_row, rect.end_col - rect.start_col, rect.end_row - rect.start_row));
        return 1;
    }

    static int moveCursor(VTermPos position, VTermPos, int visible, void* user)
    {
        // A flood moves the cursor a few times per line; the move is reported once the feed is through.
        TerminalScreen* screen = of(user);
        screen->m_cursor = QPoint(position.col, position.row);
        screen->m_cursorVisible = visible != 0;
        screen->m_cursorMovedSinceReport = true;
        return 1;
    }

    static int setProperty(VTermProp property, VTermValue* value, void* user)
    {
        TerminalScreen* screen = of(user);
        switch (property) {
        case VTERM_PROP_TITLE: {
            const QString title = TerminalText::cleanTitle(QString::fromUtf8(value->string));
            if (title != screen->m_title) {
                screen->m_title = title;
                emit screen->titleChanged(title);
            }
            return 1;
        }
        case VTERM_PROP_CURSORVISIBLE:
            screen->m_cursorVisible = value->boolean != 0;
            screen->m_cursorMovedSinceReport = true;
            return 1;
        default:
            return 0;
        }
    }

    static int pushLine(int columns, const VTermScreenCell* cells, void* user)
    {
        TerminalScreen* screen = of(user);
        storeLine(screen->m_scrollback, columns, cells, screen->m_screen);
        screen->m_cachedLine = -1;
        return 1;
    }

    static int popLine(int columns, VTermScreenCell* cells, void* user)
    {
        TerminalScreen* screen = of(user);
        if (screen->m_scrollback.isEmpty())
            return 0;
        std::vector<TerminalRowCell>& line = screen->m_cachedCells;
        screen->m_cachedLine = -1;
        line.resize(std::size_t(columns));
        screen->m_scrollback.takeNewest(line);
        restoreLine(line, cells, vterm_obtain_state(screen->m_vterm));
        return 1;
    }

    // libvterm 0.1 hands over OSC strings it does not know whole, the number and ';' first.
    static int osc(const char* command, size_t length, void* user)
    {
        const QByteArrayView text(command, qsizetype(length));
        if (!text.startsWith("7;"))
            return 0;
        of(user)->reportDirectory(text.sliced(2));
        return 1;
    }

    static void reply(const char* bytes, size_t length, void* user)
    {
        TerminalScreen* screen = of(user);
        const QByteArray sent(bytes, qsizetype(length));
        if (screen->m_feeding)
            emit screen->answerReady(sent);
        else
            emit screen->keysReady(sent);
    }

    static constexpr VTermScreenCallbacks screen{
        .damage = damage,
        .moverect = nullptr, // libvterm then reports the moved area as damage
        .movecursor = moveCursor,
        .settermprop = setProperty,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = pushLine,
        .sb_popline = popLine,
    };
    static constexpr VTermParserCallbacks fallbacks{
        .text = nullptr,
        .control = nullptr,
        .escape = nullptr,
        .csi = nullptr,
        .osc = osc,
        .dcs = nullptr,
        .resize = nullptr,
    };
};

TerminalScreen::TerminalScreen(int columns, int rows, qsizetype scrollbackLines, QObject* parent)
    : QObject(parent)
    , m_columns(clampedExtent(columns))
    , m_rows(clampedExtent(rows))
    , m_scrollback(scrollbackLines)
{
    m_vterm = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vterm, 1);
    vterm_output_set_callback(m_vterm, &Callbacks::reply, this);
    m_screen = vterm_obtain_screen(m_vterm);
    vterm_screen_set_callbacks(m_screen, &Callbacks::screen, this);
    vterm_screen_set_unrecognised_fallbacks(m_screen, &Callbacks::fallbacks, this);
    // Full-screen programs draw on the alternate screen, which leaves the scrollback alone.
    vterm_screen_enable_altscreen(m_screen, 1);
    // Scrolls are merged into one damage report per feed, so a fast `cat` costs few reports.
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_reset(m_screen, 1);
}

TerminalScreen::~TerminalScreen()
{
    vterm_free(m_vterm);
}

void TerminalScreen::feed(QByteArrayView bytes)
{
    if (!m_held.isEmpty()) {
        m_held.append(bytes);
        bytes = m_held;
    }
    const qsizetype complete = TerminalFeedCut::completeLength(bytes);
    if (complete > 0) {
        m_feeding = true;
        vterm_input_write(m_vterm, bytes.data(), std::size_t(complete));
        m_feeding = false;
    }
    m_held = bytes.sliced(complete).toByteArray();
    vterm_screen_flush_damage(m_screen);
    reportCursor();
}

void TerminalScreen::reportCursor()
{
    if (!m_cursorMovedSinceReport)
        return;
    m_cursorMovedSinceReport = false;
    emit cursorMoved(m_cursor, m_cursorVisible);
}

void TerminalScreen::resize(int columns, int rows)
{
    columns = clampedExtent(columns);
    rows = clampedExtent(rows);
    if (columns == m_columns && rows == m_rows)
        return;
    m_columns = columns;
    m_rows = rows;
    m_cachedLine = -1;
    vterm_set_size(m_vterm, rows, columns);
    vterm_screen_flush_damage(m_screen);
    reportCursor();
    emit sizeChanged(columns, rows);
}

void TerminalScreen::type(const TerminalKeyInput& input)
{
    const auto modifiers = VTermModifier(((input.modifiers & TerminalKeyInput::Shift) ? VTERM_MOD_SHIFT : 0)
                                         | ((input.modifiers & TerminalKeyInput::Alt) ? VTERM_MOD_ALT : 0)
                                         | ((input.modifiers & TerminalKeyInput::Control) ? VTERM_MOD_CTRL : 0));
    if (input.key) {
        vterm_keyboard_key(m_vterm, vtermKeyOf(*input.key), modifiers);
        return;
    }
    for (const char32_t character : input.text.toUcs4())
        vterm_keyboard_unichar(m_vterm, uint32_t(character), modifiers);
}

void TerminalScreen::startPaste()
{
    vterm_keyboard_start_paste(m_vterm);
}

void TerminalScreen::endPaste()
{
    vterm_keyboard_end_paste(m_vterm);
}

void TerminalScreen::readRow(int row, std::vector<TerminalRowCell>& cells) const
{
    if (row < 0) {
        const qsizetype index = m_scrollback.size() + row;
        if (index >= 0)
            m_scrollback.readLine(index, m_columns, cells);
        else
            cells.assign(std::size_t(m_columns), TerminalRowCell{});
        return;
    }
    cells.resize(std::size_t(m_columns));
    if (row >= m_rows) {
        std::fill(cells.begin(), cells.end(), TerminalRowCell{});
        return;
    }
    StyleReader styles(m_screen);
    VTermScreenCell cell;
    for (int column = 0; column < m_columns; ++column) {
        vterm_screen_get_cell(m_screen, VTermPos{row, column}, &cell);
        fillRowCell(cells[std::size_t(column)], cell, styles.of(cell));
    }
}

TerminalCell TerminalScreen::cell(int row, int column) const
{
    if (row < 0) {
        // Callers walk a line cell by cell: the line is read once and kept until the scrollback changes.
        const qsizetype index = m_scrollback.size() + row;
        if (index < 0 || column < 0)
            return {};
        if (index != m_cachedLine) {
            m_scrollback.readLine(index, std::max(m_columns, m_scrollback.storedCells(index)), m_cachedCells);
            m_cachedLine = index;
        }
        return std::size_t(column) < m_cachedCells.size() ? m_cachedCells[std::size_t(column)].cell() : TerminalCell{};
    }
    if (row >= m_rows || column < 0 || column >= m_columns)
        return {};
    VTermScreenCell cell;
    vterm_screen_get_cell(m_screen, VTermPos{row, column}, &cell);
    TerminalRowCell read;
    fillRowCell(read, cell, styleOf(cell, m_screen));
    return read.cell();
}

QString TerminalScreen::lineText(int row) const
{
    std::vector<TerminalRowCell> cells;
    if (row < 0 && m_scrollback.size() + row >= 0) {
        const qsizetype index = m_scrollback.size() + row;
        m_scrollback.readLine(index, std::max(m_columns, m_scrollback.storedCells(index)), cells);
    } else {
        readRow(row, cells);
    }
    QString text;
    text.reserve(qsizetype(cells.size()));
    for (const TerminalRowCell& cell : cells)
        cell.appendText(text);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

void TerminalScreen::reportDirectory(QByteArrayView report)
{
    std::optional<QString> directory;
    if (!report.isEmpty()) {
        const QUrl url(QString::fromUtf8(report));
        if (!url.isValid() || !url.isLocalFile() || url.path().isEmpty())
            return;
        directory = url.path();
    }
    if (directory == m_directory)
        return;
    m_directory = directory;
    emit directoryChanged(directory);
}

} // namespace kestrov
