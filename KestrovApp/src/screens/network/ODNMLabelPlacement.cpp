#include "screens/network/ODNMLabelPlacement.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace kestrov {

namespace {

constexpr qreal labelHeight = 34;
// Beyond a node's radius, the ring drawn around it when hovered or selected (and its breathing).
constexpr qreal ringClearance = 9;

struct Spot {
    qreal dx;
    qreal dy1;
    qreal dy2;
    qreal top; // the block's top edge from the node's y
};

// Whether a disc reaches into `rect`: the rect's nearest point to the centre lies within the radius.
bool touches(const QRectF& rect, QPointF center, qreal radius)
{
    const qreal x = std::clamp(center.x(), rect.left(), rect.right());
    const qreal y = std::clamp(center.y(), rect.top(), rect.bottom());
    const qreal dx = center.x() - x;
    const qreal dy = center.y() - y;
    return dx * dx + dy * dy < radius * radius;
}

} // namespace

qsizetype odnmCharacterCount(const QString& text)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (characters.toNextBoundary() != -1)
        ++count;
    return count;
}

QList<qsizetype> odnmLabelOrder(const QList<ODNMLabelDraft>& drafts, const QList<qsizetype>& labeled)
{
    QList<qsizetype> order;
    for (qsizetype index : labeled) {
        if (index >= 0 && index < drafts.size())
            order.append(index);
    }
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const ODNMLabelDraft& l = drafts[a];
        const ODNMLabelDraft& r = drafts[b];
        if (l.score != r.score)
            return l.score > r.score;
        if (l.point.y() != r.point.y())
            return l.point.y() > r.point.y();
        return l.point.x() > r.point.x();
    });
    return order;
}

void odnmPlaceLabels(QList<ODNMLabelDraft>& drafts,
                     const QList<qsizetype>& labeled,
                     QPointF center,
                     const ODNMChrome& chrome)
{
    QList<QRectF> placed;
    for (qsizetype index : odnmLabelOrder(drafts, labeled)) {
        ODNMLabelDraft& draft = drafts[index];
        const qreal x = draft.point.x();
        const qreal y = draft.point.y();
        const qreal r = draft.radius;
        const qreal width
            = std::max(7.8 * odnmCharacterCount(draft.primary), 6.6 * odnmCharacterCount(draft.secondary)) + 10;
        const qreal side = r + width / 2 + 12;
        const qreal sign = x >= center.x() ? 1 : -1;
        const Spot belowNear{0, r + 16, r + 31, r + 6};
        const Spot belowFar{0, r + 48, r + 63, r + 38};
        const Spot aboveNear{0, -(r + 31), -(r + 16), -(r + 40)};
        const Spot aboveFar{0, -(r + 63), -(r + 48), -(r + 72)};
        const Spot outer{sign * side, -4, 11, -17};
        const Spot inner{-sign * side, -4, 11, -17};
        // The side that faces the hub first.
        const std::array<Spot, 6> spots = y <= center.y()
            ? std::array<Spot, 6>{belowNear, belowFar, aboveNear, aboveFar, outer, inner}
            : std::array<Spot, 6>{aboveNear, aboveFar, belowNear, belowFar, outer, inner};
        for (const Spot& spot : spots) {
            const QRectF rect(x + spot.dx - width / 2, y + spot.top, width, labelHeight);
            const auto hits = [&rect](const QRectF& other) { return rect.intersects(other); };
            // Every node but its own is drawn after the labels of those before it, or over them: none may lie under
            // a label, with the ring it wears when hovered or selected.
            bool coversANode = false;
            for (qsizetype other = 0; other < drafts.size() && !coversANode; ++other)
                coversANode
                    = other != index && touches(rect, drafts[other].point, drafts[other].radius + ringClearance);
            if (!chrome.bounds.contains(rect) || std::any_of(chrome.obstacles.cbegin(), chrome.obstacles.cend(), hits)
                || std::any_of(placed.cbegin(), placed.cend(), hits) || coversANode)
                continue;
            placed.append(rect);
            draft.label = ODNMNodeLabel{draft.primary, draft.secondary, spot.dx, spot.dy1, spot.dy2};
            break;
        }
    }
}

} // namespace kestrov
