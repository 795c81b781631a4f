#include "screens/jobs/ODJobColumns.h"

#include <algorithm>

namespace kestrov::ODJobColumns {

qreal minimumWidth()
{
    qreal width = 2 * horizontalPadding + spacing * (count - 1);
    for (const qreal column : widths)
        width += column;
    return width;
}

QList<QRectF> cells(const QRectF& row)
{
    const QRectF content = row.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const qreal name
        = std::max(widths[nameColumn], widths[nameColumn] + content.width() - (minimumWidth() - 2 * horizontalPadding));
    QList<QRectF> cells;
    qreal x = content.left();
    for (int i = 0; i < count; ++i) {
        const qreal width = i == nameColumn ? name : widths[i];
        cells.append(QRectF(x, content.top(), width, content.height()));
        x += width + spacing;
    }
    return cells;
}

} // namespace kestrov::ODJobColumns
