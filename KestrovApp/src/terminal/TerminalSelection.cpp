#include "terminal/TerminalSelection.h"

#include "terminal/TerminalScreen.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrov {

namespace {

bool before(QPoint first, QPoint second)
{
    return first.y() < second.y() || (first.y() == second.y() && first.x() < second.x());
}

bool isWordCharacter(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    return first.isLetterOrNumber() || first.isMark() || QStringView(u"_-./~:@%+").contains(first)
        || first.isHighSurrogate();
}

// The first and last column of the word around `position`; the cell alone when it is no word character.
std::pair<int, int> wordAround(const TerminalScreen& screen, QPoint position)
{
    const int row = TerminalSelection::rowOf(screen, position.y());
    auto isWord = [&](int column) {
        const TerminalCell cell = screen.cell(row, column);
        return cell.width == 0 || isWordCharacter(cell.text);
    };
    if (!isWord(position.x()))
        return {position.x(), position.x()};
    int first = position.x();
    while (first > 0 && isWord(first - 1))
        --first;
    int last = position.x();
    while (last + 1 < screen.columns() && isWord(last + 1))
        ++last;
    return {first, last};
}

} // namespace

TerminalSelection::TerminalSelection(QPoint anchor, QPoint head, Unit unit)
    : m_active(true)
    , m_anchor(anchor)
    , m_head(head)
    , m_unit(unit)
{
}

QPoint TerminalSelection::start(const TerminalScreen& screen) const
{
    QPoint first = before(m_head, m_anchor) ? m_head : m_anchor;
    if (m_unit == Unit::Word)
        first.setX(wordAround(screen, first).first);
    else if (m_unit == Unit::Line)
        first.setX(0);
    return first;
}

QPoint TerminalSelection::end(const TerminalScreen& screen) const
{
    QPoint last = before(m_head, m_anchor) ? m_anchor : m_head;
    if (m_unit == Unit::Word)
        last.setX(wordAround(screen, last).second);
    else if (m_unit == Unit::Line)
        last.setX(screen.columns() - 1);
    return last;
}

bool TerminalSelection::contains(const TerminalScreen& screen, int line, int column) const
{
    if (!m_active)
        return false;
    const QPoint here(column, line);
    return !before(here, start(screen)) && !before(end(screen), here);
}

QString TerminalSelection::text(const TerminalScreen& screen) const
{
    if (!m_active)
        return {};
    const QPoint first = start(screen);
    const QPoint last = end(screen);
    QStringList lines;
    std::vector<TerminalRowCell> cells;
    for (int line = first.y(); line <= last.y(); ++line) {
        screen.readRow(rowOf(screen, line), cells);
        const int from = std::max(line == first.y() ? first.x() : 0, 0);
        const int to = std::min(line == last.y() ? last.x() : screen.columns() - 1, int(cells.size()) - 1);
        QString text;
        for (int column = from; column <= to; ++column)
            cells[std::size_t(column)].appendText(text);
        while (text.endsWith(u' '))
            text.chop(1);
        lines << text;
    }
    return lines.join(u'\n');
}

int TerminalSelection::rowOf(const TerminalScreen& screen, int line)
{
    return line - int(screen.scrollbackLines());
}

int TerminalSelection::lineOf(const TerminalScreen& screen, int row)
{
    return row + int(screen.scrollbackLines());
}

TerminalSelection::LineText TerminalSelection::lineText(const TerminalScreen& screen, int line)
{
    std::vector<TerminalRowCell> cells;
    screen.readRow(rowOf(screen, line), cells);
    LineText result;
    result.text.reserve(qsizetype(cells.size()));
    result.columns.reserve(qsizetype(cells.size()));
    for (int column = 0; column < int(cells.size()); ++column) {
        const qsizetype before = result.text.size();
        cells[std::size_t(column)].appendText(result.text);
        for (qsizetype unit = before; unit < result.text.size(); ++unit)
            result.columns << column;
    }
    return result;
}

} // namespace kestrov
