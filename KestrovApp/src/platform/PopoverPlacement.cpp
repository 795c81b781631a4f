#include "platform/PopoverPlacement.h"

#include <algorithm>

namespace kestrov::PopoverPlacement {

QPoint
topLeft(const QSize& size, const std::optional<QRect>& iconGeometry, const QPoint& cursor, const QRect& available)
{
    const QRect anchor = iconGeometry && iconGeometry->isValid() ? *iconGeometry : QRect(cursor, QSize(1, 1));
    const int x = anchor.center().x() - size.width() / 2;
    const bool roomBelow = anchor.bottom() + 1 + size.height() <= available.bottom() + 1;
    const int y = roomBelow ? anchor.bottom() + 1 : anchor.top() - size.height();
    // A popover larger than the area keeps its top-left corner on screen, where its first controls are.
    return {std::max(available.left(), std::min(x, available.right() + 1 - size.width())),
            std::max(available.top(), std::min(y, available.bottom() + 1 - size.height()))};
}

} // namespace kestrov::PopoverPlacement
