#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace kestrov {

// Where labels may go on the map: inside `bounds`, clear of every obstacle.
struct ODNMChrome {
    QRectF bounds;
    QList<QRectF> obstacles;
    bool operator==(const ODNMChrome&) const = default;
};

// A node's two-line label: the lines are centred at (node x + dx, node y + dy1) and (node x + dx, node y + dy2).
struct ODNMNodeLabel {
    QString primary;
    QString secondary;
    qreal dx = 0;
    qreal dy1 = 0;
    qreal dy2 = 0;
    bool operator==(const ODNMNodeLabel&) const = default;
};

// One label candidate: a host's rest point, node radius, score and texts; `label` is filled when it finds room.
struct ODNMLabelDraft {
    QPointF point;
    qreal radius = 0;
    double score = 0;
    QString primary;
    QString secondary;
    std::optional<ODNMNodeLabel> label;
    bool operator==(const ODNMLabelDraft&) const = default;
};

// The characters a reader counts (grapheme clusters): a flag, "≥" or "▼" is one.
qsizetype odnmCharacterCount(const QString& text);

// The order in which the candidates at the given indices are placed: highest score first, then the lower rest
// point, then the one further right, then the index. Indices outside the list are left out.
QList<qsizetype> odnmLabelOrder(const QList<ODNMLabelDraft>& drafts, const QList<qsizetype>& labeled);

// Labels the candidates at the given indices, riskiest first (then lower on the map, then further right): each
// takes the first of six spots around its node, starting on the side that faces the hub, that lies inside the
// bounds and touches no obstacle, no label placed before it and no other candidate's node (labelled or not, with
// the ring a hovered or selected node wears); one without room stays unlabelled. Widths are
// estimated from the character counts, not measured, so the placement does not depend on the fonts at hand.
void odnmPlaceLabels(QList<ODNMLabelDraft>& drafts,
                     const QList<qsizetype>& labeled,
                     QPointF center,
                     const ODNMChrome& chrome);

} // namespace kestrov
