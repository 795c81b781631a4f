#include "terminal/TerminalScrollback.h"

namespace kestrov {

namespace {

bool isBlank(const TerminalScrollback::StoredCell& cell)
{
    return cell.textLength == 0 && cell.width == 1 && cell.flags == 0 && cell.underline == TerminalCell::Underline::None
        && cell.background.isDefault;
}

} // namespace

TerminalScrollback::TerminalScrollback(qsizetype capacity)
    : m_capacity(qMax<qsizetype>(capacity, 0))
{
}

void TerminalScrollback::push(Line line)
{
    if (m_capacity == 0)
        return;
    while (!line.cells.empty() && isBlank(line.cells.back()))
        line.cells.pop_back();
    if (line.cells.empty())
        line.text.clear();
    if (size() == m_capacity)
        m_lines.pop_front();
    m_lines.push_back(std::move(line));
}

TerminalScrollback::Line TerminalScrollback::takeNewest()
{
    Line newest = std::move(m_lines.back());
    m_lines.pop_back();
    return newest;
}

TerminalCell TerminalScrollback::cell(const Line& line, int column)
{
    if (column < 0 || std::size_t(column) >= line.cells.size())
        return {};
    const StoredCell& stored = line.cells[std::size_t(column)];
    TerminalCell cell;
    cell.text = line.text.mid(stored.textStart, stored.textLength);
    cell.width = stored.width;
    cell.bold = stored.flags & StoredCell::Bold;
    cell.italic = stored.flags & StoredCell::Italic;
    cell.blink = stored.flags & StoredCell::Blink;
    cell.reverse = stored.flags & StoredCell::Reverse;
    cell.strike = stored.flags & StoredCell::Strike;
    cell.underline = stored.underline;
    cell.foreground = stored.foreground;
    cell.background = stored.background;
    return cell;
}

void TerminalScrollback::append(Line& line, StoredCell cell, const char32_t* characters, int count)
{
    cell.textStart = quint16(line.text.size());
    for (int i = 0; i < count; ++i) {
        const char32_t character = characters[i];
        if (QChar::requiresSurrogates(character)) {
            line.text.append(QChar(QChar::highSurrogate(character)));
            line.text.append(QChar(QChar::lowSurrogate(character)));
        } else {
            line.text.append(QChar(char16_t(character)));
        }
    }
    cell.textLength = quint8(line.text.size() - cell.textStart);
    line.cells.push_back(cell);
}

} // namespace kestrov
