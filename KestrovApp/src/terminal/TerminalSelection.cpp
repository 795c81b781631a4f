#include "terminal/TerminalSelection.h"

#include "terminal/TerminalScreen.h"

#include <utility>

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
    for (int line = first.y(); line <= last.y(); ++line) {
        const int row = rowOf(screen, line);
        const int from = line == first.y() ? first.x() : 0;
        const int to = line == last.y() ? last.x() : screen.columns() - 1;
        QString text;
        for (int column = from; column <= to; ++column) {
            const TerminalCell cell = screen.cell(row, column);
            if (cell.width > 0)
                text += cell.text.isEmpty() ? QStringLiteral(" ") : cell.text;
        }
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
    const int row = rowOf(screen, line);
    LineText result;
    for (int column = 0; column < screen.columns(); ++column) {
        const TerminalCell cell = screen.cell(row, column);
        if (cell.width == 0)
            continue;
        const QString text = cell.text.isEmpty() ? QStringLiteral(" ") : cell.text;
        result.text += text;
        for (qsizetype unit = 0; unit < text.size(); ++unit)
            result.columns << column;
    }
    return result;
}

} // namespace kestrov
