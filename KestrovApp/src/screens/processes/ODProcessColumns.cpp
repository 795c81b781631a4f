#include "screens/processes/ODProcessColumns.h"

#include <algorithm>
#include <numeric>

namespace kestrov::ODProcessColumns {

qreal dataMinimumWidth()
{
    return std::accumulate(std::begin(dataWidths), std::end(dataWidths), qreal(0)) + spacing * (dataCount - 1);
}

QList<QRectF> dataCells(const QRectF& box)
{
    const qreal command = std::max(commandMinimum, commandMinimum + box.width() - dataMinimumWidth());
    QList<QRectF> cells;
    qreal x = box.left();
    for (int i = 0; i < dataCount; ++i) {
        const qreal width = i == commandColumn ? command : dataWidths[i];
        cells.append(QRectF(x, box.top(), width, box.height()));
        x += width + spacing;
    }
    return cells;
}

} // namespace kestrov::ODProcessColumns
