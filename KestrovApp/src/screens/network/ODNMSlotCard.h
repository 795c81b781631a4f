#pragma once

#include "design/paint/ODPaintedWidget.h"
#include "screens/network/ODNMSlot.h"

#include <QList>

namespace kestrov {

// A bottom card of the network screen: a glass panel of radius 14 whose content is a plan of named slots, made
// again for a new size or value (never while painting). Each slot's content is drawn moved to the slot's origin
// and clipped to its rectangle, so nothing spills out of it; a card too small for any slot shows its panel alone.
class ODNMSlotCard : public ODPaintedWidget {
    Q_OBJECT

public:
    const QList<ODNMSlot>& plannedSlots() const { return m_slots; }
    // The planned slot of that id, if any.
    std::optional<ODNMSlot> slot(const QString& id) const;

protected:
    explicit ODNMSlotCard(QWidget* parent = nullptr);

    // The slots for a card of `size`.
    virtual QList<ODNMSlot> plan(QSizeF size) const = 0;
    // Draws one slot's content with the painter at the slot's origin, clipped to (0, 0, width, height).
    virtual void drawSlot(QPainter& painter, const ODNMSlot& slot) const = 0;
    // Draws every slot; a card that moves its slots (a glide) draws them its own way.
    virtual void drawSlots(QPainter& painter) const;
    // Draws `slot` at `origin` (card coordinates), clipped to its size there.
    void drawSlotAt(QPainter& painter, const ODNMSlot& slot, QPointF origin) const;

    // Plans again and redraws: call on a new value.
    void replan();

    void resizeEvent(QResizeEvent* event) override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    QList<ODNMSlot> m_slots;
};

} // namespace kestrov
