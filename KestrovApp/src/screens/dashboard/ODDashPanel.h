#pragma once

#include "design/surfaces/ODCard.h"

namespace kestrov {

// The panel every dashboard card stands in: its content inset 18 pixels at the sides and 16 at the top and bottom,
// filling the height its row offers, on the glass card with a faint light along its top edge.
class ODDashPanel : public ODCard {
    Q_OBJECT

public:
    explicit ODDashPanel(QWidget* parent = nullptr);

    // Puts the card's content in the panel, replacing what was there.
    void setCardContent(QWidget* content);
    // A column of a card's parts, top to bottom without spacing; `spacesAfter[i]` pixels follow part i. Parts
    // that want height share what is left.
    static QWidget* column(const QList<QWidget*>& parts, const QList<int>& spacesAfter = {});

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
