#include "screens/students/cards/OrivPrimaryButtonStyle.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

QSizeF OrivPrimaryButtonStyle::size(const QString& label)
{
    const QFontMetricsF metrics(OrivTheme::velmarDanth().typography.chip);
    return {std::ceil(metrics.horizontalAdvance(label) + 24), std::ceil(metrics.height() + 12)};
}

void OrivPrimaryButtonStyle::paint(QPainter& painter, const QRectF& box, const QString& label, bool pressed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(box, 6),
                     ODColor::withOpacity(SystemPalette::orange, pressed ? 0.75 : 1));
    TextLine::draw(painter, box, label, OrivTheme::velmarDanth().typography.chip, Qt::black, Qt::AlignCenter);
    painter.restore();
}

} // namespace kestrov
