#include "design/layout/GeometryLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

qreal within(qreal value, int low, int high)
{
    return std::clamp(value, qreal(low), qreal(std::max(low, high)));
}

int rounded(qreal value)
{
    return std::isfinite(value) ? qRound(std::clamp(value, -1e9, 1e9)) : 0;
}

} // namespace

GeometryLayout::GeometryLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

GeometryLayout::~GeometryLayout()
{
    qDeleteAll(m_items);
}

void GeometryLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int GeometryLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* GeometryLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* GeometryLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations GeometryLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool GeometryLayout::hasHeightForWidth() const
{
    return true;
}

int GeometryLayout::heightForWidth(int width) const
{
    if (width != m_heightForWidthWidth) {
        const QMargins margins = contentsMargins();
        const qreal inner = std::max(0, width - margins.left() - margins.right());
        const QSizeF size = fit(ProposedSize{inner, std::nullopt}, children());
        m_heightForWidthWidth = width;
        m_heightForWidthHeight = rounded(std::ceil(size.height())) + margins.top() + margins.bottom();
    }
    return m_heightForWidthHeight;
}

QSize GeometryLayout::sizeHint() const
{
    return withMargins(preferredSize(children()));
}

QSize GeometryLayout::minimumSize() const
{
    return withMargins(smallestSize(visibleItems()));
}

QSizeF GeometryLayout::smallestSize(const QList<QLayoutItem*>& visible) const
{
    int width = 0;
    for (const QLayoutItem* item : visible)
        width = std::max(width, item->minimumSize().width());
    return {qreal(width), 0};
}

void GeometryLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QLayoutItem*> items = visibleItems();
    const QList<LayoutPlacement> placements = place(QRectF(contentsRect()), children());
    for (qsizetype i = 0; i < items.size() && i < placements.size(); ++i) {
        const QSizeF size = measure(*items[i], placements[i].proposal);
        const QPointF origin = placements[i].origin;
        // Both edges are rounded, so neighbours keep their gaps and never overlap.
        const int left = rounded(origin.x());
        const int top = rounded(origin.y());
        items[i]->setGeometry(QRect(left, top, std::max(0, rounded(origin.x() + size.width()) - left),
                                    std::max(0, rounded(origin.y() + size.height()) - top)));
    }
}

void GeometryLayout::invalidate()
{
    m_heightForWidthWidth = -1;
    dropCaches();
    QLayout::invalidate();
}

QSizeF GeometryLayout::measure(const QLayoutItem& item, const ProposedSize& proposal)
{
    const QSize minimum = item.minimumSize();
    const QSize maximum = item.maximumSize();
    const QSize hint = item.sizeHint();
    const qreal width = proposal.width && std::isfinite(*proposal.width)
        ? within(*proposal.width, minimum.width(), maximum.width())
        : qreal(hint.width());
    if (proposal.height && std::isfinite(*proposal.height))
        return {width, within(*proposal.height, minimum.height(), maximum.height())};
    // Left to choose, a child never asks for less than its minimum: it would be given that much anyway, and a row
    // that shares its height would then come out shorter than its tallest child.
    const qreal wanted = item.hasHeightForWidth() ? item.heightForWidth(rounded(width)) : hint.height();
    return {width, std::max(wanted, qreal(minimum.height()))};
}

QList<QLayoutItem*> GeometryLayout::visibleItems() const
{
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            visible.append(item);
    }
    return visible;
}

QList<LayoutChild> GeometryLayout::children() const
{
    QList<LayoutChild> list;
    for (const QLayoutItem* item : visibleItems())
        list.append([item](const ProposedSize& proposal) { return measure(*item, proposal); });
    return list;
}

QSize GeometryLayout::withMargins(QSizeF size) const
{
    const QMargins margins = contentsMargins();
    return {rounded(std::ceil(size.width())) + margins.left() + margins.right(),
            rounded(std::ceil(size.height())) + margins.top() + margins.bottom()};
}

} // namespace kestrov
