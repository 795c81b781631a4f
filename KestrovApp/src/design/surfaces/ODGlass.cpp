#include "design/surfaces/ODGlass.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/PictureCache.h"
#include "design/tokens/ODColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrov {

QColor ODGlass::tint() const
{
    return nested ? ODColor::nested : ODColor::panel;
}

QColor ODGlass::border() const
{
    return nested ? ODColor::nestedSeam : ODColor::panelBorder;
}

void ODGlass::paint(QPainter& painter, const QRectF& edge) const
{
    paintOutlined(painter, edge, radius, tint(), border());
}

namespace {

// Surfaces larger than this are drawn in place: few that large repeat, and each would fill a good part of the
// picture cache.
constexpr qreal mostCachedPixels = 512 * 1024;

void drawOutlined(QPainter& painter, const QRectF& edge, qreal radius, const QColor& fill, const QColor& border)
{
    const QPainterPath outline = ContinuousShape::roundedRect(edge, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, fill);
    painter.strokePath(outline, QPen(border, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.restore();
}

bool whole(qreal value)
{
    return qFuzzyIsNull(value - std::round(value));
}

} // namespace

// Rows and tiles repaint the same surface at the same size again and again. Filling and stroking its outline
// afresh costs far more than copying a kept picture, and the raster engine splits every fill that many lines tall
// across its thread pool, waking threads on each repaint. So a surface that lands on whole pixels is copied from
// the picture cache; any other (scaled, or between pixels) is drawn as before.
void ODGlass::paintOutlined(
    QPainter& painter, const QRectF& edge, qreal radius, const QColor& fill, const QColor& border)
{
    const QRectF box = edge.adjusted(-0.5, -0.5, 0.5, 0.5);
    const QTransform& world = painter.worldTransform();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const bool onWholePixels = world.type() <= QTransform::TxTranslate && whole(world.dx()) && whole(world.dy())
        && whole(box.left()) && whole(box.top()) && whole(box.width()) && whole(box.height());
    if (!onWholePixels || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || box.width() * box.height() * dpr * dpr > mostCachedPixels) {
        drawOutlined(painter, edge, radius, fill, border);
        return;
    }
    const QString key = u"glass|"_s + QString::number(radius) + u'|' + QString::number(fill.rgba(), 16) + u'|'
        + QString::number(border.rgba(), 16);
    const QRectF inPicture = edge.translated(-box.topLeft());
    const QImage picture = PictureCache::picture(
        key, box.size().toSize(), dpr, [&](QPainter& drawn) { drawOutlined(drawn, inPicture, radius, fill, border); });
    painter.drawImage(QPointF(std::round(box.left()), std::round(box.top())), picture);
}

} // namespace kestrov
