#include "terminal/TerminalScrollback.h"

#include <algorithm>

namespace kestrov {

namespace {

// Ring slots are made as lines arrive, but their table is set aside at once up to this many.
constexpr qsizetype reservedSlots = 100'000;

} // namespace

TerminalScrollback::TerminalScrollback(qsizetype capacity)
    : m_capacity(qMax<qsizetype>(capacity, 0))
{
    m_lines.reserve(std::size_t(std::min(m_capacity, reservedSlots)));
}

void TerminalScrollback::startLine()
{
    Line* line = &m_discarded;
    if (m_capacity == 0) {
        // Nothing is kept: the one scratch line is filled and forgotten.
    } else if (m_count < m_capacity) {
        // The ring wraps only once its table is full, so a free slot is either made here or left by takeNewest.
        const std::size_t slot = std::size_t((m_first + m_count) % m_capacity);
        if (slot == m_lines.size())
            m_lines.emplace_back();
        line = &m_lines[slot];
        ++m_count;
    } else {
        line = &m_lines[std::size_t(m_first)];
        m_first = (m_first + 1) % m_capacity;
    }
    line->units.clear();
    line->runs.clear();
    line->cells = 0;
    m_newest = line;
}

void TerminalScrollback::takeNewest(std::vector<TerminalRowCell>& cells)
{
    readLine(m_count - 1, int(cells.size()), cells);
    --m_count;
}

int TerminalScrollback::storedCells(qsizetype index) const
{
    return lineAt(index).cells;
}

void TerminalScrollback::readLine(qsizetype index, int columns, std::vector<TerminalRowCell>& cells) const
{
    cells.assign(std::size_t(std::max(columns, 0)), TerminalRowCell{});
    const Line& line = lineAt(index);
    const std::size_t units = line.units.size();
    std::size_t unit = 0;
    int column = 0;
    for (const Run& run : line.runs) {
        for (int i = 0; i < run.cells; ++i, ++column) {
            if (column >= columns)
                return;
            TerminalRowCell& cell = cells[std::size_t(column)];
            cell.style = run.style;
            const char32_t first = line.units[unit++];
            if (first & rightHalfUnit) {
                cell.width = 0;
                continue;
            }
            cell.width = (first & wideUnit) ? 2 : 1;
            if (const char32_t character = first & characterBits)
                cell.characters[cell.count++] = character;
            while (unit < units && (line.units[unit] & markUnit)) {
                if (cell.count < TerminalRowCell::maximumCharacters)
                    cell.characters[cell.count++] = line.units[unit] & characterBits;
                ++unit;
            }
        }
    }
}

} // namespace kestrov
