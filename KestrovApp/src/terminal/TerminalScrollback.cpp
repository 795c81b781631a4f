#include "terminal/TerminalScrollback.h"

namespace kestrov {

TerminalScrollback::TerminalScrollback(qsizetype capacity)
    : m_capacity(qMax<qsizetype>(capacity, 0))
{
}

TerminalScrollback::Line& TerminalScrollback::startLine()
{
    Line* line = &m_discarded;
    if (m_capacity == 0) {
        // Nothing is kept: the one scratch line is filled and forgotten.
    } else if (size() < m_capacity) {
        line = &m_lines.emplace_back();
    } else {
        m_lines.push_back(std::move(m_lines.front()));
        m_lines.pop_front();
        line = &m_lines.back();
    }
    line->text.truncate(0);
    line->cells.clear();
    return *line;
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
    return cell(stored, line.text.mid(stored.textStart, stored.textLength));
}

TerminalCell TerminalScrollback::cell(const StoredCell& stored, const QString& text)
{
    TerminalCell cell;
    cell.text = text;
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
