#include "screens/network/ODNMRingCaptions.h"

#include "screens/network/ODNMLabelPlacement.h"

#include <algorithm>

namespace kestrov {

double odnmRadiusFactor(double score)
{
    return score > 0 ? 1 - 0.52 * std::min(score, 1.0) : 1.0;
}

QList<ODNMRingCaption> odnmRingCaptions(QPointF center, qreal /*radiusX*/, qreal radiusY)
{
    struct Ring {
        double score;
        QString text;
    };
    const Ring rings[] = {{0.6, QStringLiteral("threat ≥ 0.6")},
                          {0.3, QStringLiteral("threat ≥ 0.3")},
                          {0.0, QStringLiteral("baseline")}};
    QList<ODNMRingCaption> captions;
    for (const Ring& ring : rings) {
        const QPointF at(center.x() + 8, center.y() - radiusY * odnmRadiusFactor(ring.score) - 5);
        const QRectF rect(center.x() + 5, at.y() - 7, 5.4 * odnmCharacterCount(ring.text) + 6, 14);
        captions.append({ring.text, at, rect});
    }
    return captions;
}

} // namespace kestrov
