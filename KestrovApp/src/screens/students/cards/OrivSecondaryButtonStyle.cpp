#include "screens/students/cards/OrivSecondaryButtonStyle.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

QSizeF OrivSecondaryButtonStyle::size(const QString& label)
{
    const QFontMetricsF metrics(OrivTheme::velmarDanth().typography.chip);
    return {std::ceil(metrics.horizontalAdvance(label) + 24), std::ceil(metrics.height() + 12)};
}

void OrivSecondaryButtonStyle::paint(QPainter& painter, const QRectF& box, const QString& label, bool pressed)
{
    const OrivTheme::Palette& palette = OrivTheme::velmarDanth().palette;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath body = ContinuousShape::roundedRect(box.adjusted(0.25, 0.25, -0.25, -0.25), 6);
    painter.fillPath(body, ODColor::withOpacity(palette.surface, pressed ? 0.5 : 1));
    painter.strokePath(body, QPen(palette.surfaceStroke, 0.5));
    TextLine::draw(painter, box, label, OrivTheme::velmarDanth().typography.chip, palette.inkSecondary,
                   Qt::AlignCenter);
    painter.restore();
}

} // namespace kestrov
