#include "screens/network/ODNMSlotCard.h"

#include "design/paint/PictureCache.h"
#include "design/surfaces/ODGlass.h"

#include <QPainter>

namespace kestrov {

ODNMSlotCard::ODNMSlotCard(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

std::optional<ODNMSlot> ODNMSlotCard::slot(const QString& id) const
{
    for (const ODNMSlot& slot : m_slots) {
        if (slot.id == id)
            return slot;
    }
    return std::nullopt;
}

void ODNMSlotCard::replan()
{
    m_slots = plan(QSizeF(size()));
    refresh();
}

void ODNMSlotCard::resizeEvent(QResizeEvent* event)
{
    ODPaintedWidget::resizeEvent(event);
    replan();
}

// The cards take a new value every few seconds and redraw whole; their panel is the same at every size they had
// before, so it is kept rather than filled and stroked again.
void ODNMSlotCard::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const QSizeF size = box.size();
    const auto panel = [&](QPainter& drawn) { ODGlass{14}.paint(drawn, ODGlass::insideEdge(QRectF(QPointF(), size))); };
    // The panel goes first on a clear picture: copied in, not blended.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(box.topLeft(),
                      PictureCache::picture(QStringLiteral("network-slot-card-panel"), size.toSize(), dpr, panel));
    painter.restore();
    painter.save();
    painter.translate(box.topLeft());
    drawSlots(painter);
    painter.restore();
}

void ODNMSlotCard::drawSlots(QPainter& painter) const
{
    for (const ODNMSlot& slot : m_slots)
        drawSlotAt(painter, slot, slot.rect.topLeft());
}

void ODNMSlotCard::drawSlotAt(QPainter& painter, const ODNMSlot& slot, QPointF origin) const
{
    painter.save();
    painter.translate(origin);
    painter.setClipRect(QRectF(QPointF(0, 0), slot.rect.size()), Qt::IntersectClip);
    drawSlot(painter, slot);
    painter.restore();
}

} // namespace kestrov
