#include "design/paint/ContinuousShape.h"

#include <algorithm>
#include <array>

namespace kestrov {

namespace {

// A continuous corner reaches 1.52866 radii along each edge. Its outline from the top edge to the right edge of
// a top-right corner, as offsets in radii from the corner point (inward along x, downward along y): a cubic,
// a short line and two more cubics. The values are the widely used fit of the platform's continuous corner.
constexpr qreal reach = 1.52866483;

struct Offset {
    qreal in;
    qreal down;
};

struct Cubic {
    Offset control1;
    Offset control2;
    Offset end;
};

constexpr std::array<Cubic, 3> cornerCurves{{
    {{1.08849323, 0.0}, {0.86840689, 0.0}, {0.66993427, 0.06549600}},
    {{0.37282392, 0.16905899}, {0.16906013, 0.37282401}, {0.07491176, 0.63149399}},
    {{0.0, 0.86840701}, {0.0, 1.08849299}, {0.0, reach}},
}};
constexpr Offset cornerLineEnd{0.63149399, 0.07491100};

// Maps an offset of the top-right corner to any corner: `corner` is the corner point, `inward` the unit step from
// it along the edge the outline arrives on, `down` along the edge it leaves on.
struct Corner {
    QPointF corner;
    QPointF inward;
    QPointF down;
    qreal radius;

    QPointF at(Offset o) const { return corner + (inward * o.in + down * o.down) * radius; }
};

void appendCorner(QPainterPath& path, const Corner& c)
{
    path.lineTo(c.at({reach, 0}));
    path.cubicTo(c.at(cornerCurves[0].control1), c.at(cornerCurves[0].control2), c.at(cornerCurves[0].end));
    path.lineTo(c.at(cornerLineEnd));
    for (std::size_t i = 1; i < cornerCurves.size(); ++i)
        path.cubicTo(c.at(cornerCurves[i].control1), c.at(cornerCurves[i].control2), c.at(cornerCurves[i].end));
}

} // namespace

QPainterPath ContinuousShape::roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    const qreal halfSide = std::min(r.width(), r.height()) / 2;
    if (radius <= 0 || halfSide <= 0) {
        path.addRect(r);
        return path;
    }
    if (radius * reach > halfSide) {
        const qreal circular = std::min(radius, halfSide);
        path.addRoundedRect(r, circular, circular);
        return path;
    }
    path.moveTo(r.left() + radius * reach, r.top());
    appendCorner(path, {r.topRight(), {-1, 0}, {0, 1}, radius});
    appendCorner(path, {r.bottomRight(), {0, -1}, {-1, 0}, radius});
    appendCorner(path, {r.bottomLeft(), {1, 0}, {0, -1}, radius});
    appendCorner(path, {r.topLeft(), {0, 1}, {1, 0}, radius});
    path.closeSubpath();
    return path;
}

QPainterPath ContinuousShape::capsule(const QRectF& rect)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    const qreal radius = std::min(r.width(), r.height()) / 2;
    path.addRoundedRect(r, radius, radius);
    return path;
}

} // namespace kestrov
