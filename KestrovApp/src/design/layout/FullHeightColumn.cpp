#include "design/layout/FullHeightColumn.h"

#include <algorithm>

namespace kestrov {

namespace {

// A layout pass asks about a handful of widths; a window being resized asks about many, and those go.
constexpr qsizetype rememberedWidths = 8;

} // namespace

FullHeightColumn::FullHeightColumn(QWidget* parent)
    : QVBoxLayout(parent)
{
}

int FullHeightColumn::heightForWidth(int width) const
{
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    if (m_heights.size() >= rememberedWidths)
        m_heights.clear();
    const int height = QVBoxLayout::heightForWidth(width);
    m_heights.insert(width, height);
    return height;
}

int FullHeightColumn::minimumHeightForWidth(int width) const
{
    return heightForWidth(width);
}

void FullHeightColumn::setGeometry(const QRect& rect)
{
    QRect room = rect;
    if (hasHeightForWidth())
        room.setHeight(std::max(rect.height(), heightForWidth(rect.width())));
    QVBoxLayout::setGeometry(room);
}

void FullHeightColumn::invalidate()
{
    m_heights.clear();
    QVBoxLayout::invalidate();
}

} // namespace kestrov
