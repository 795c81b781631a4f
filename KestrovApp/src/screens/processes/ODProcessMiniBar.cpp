#include "screens/processes/ODProcessMiniBar.h"

#include "design/components/ODBar.h"

namespace kestrov {

void ODProcessMiniBar::paint(QPainter& painter, const QRectF& box) const
{
    QColor track = tint;
    track.setAlphaF(track.alphaF() * 0.14f);
    const QRectF bar(box.left(), box.center().y() - height / 2, box.width(), height);
    ODBar::paint(painter, bar, ODBar::shownFraction(fraction), tint, track);
}

} // namespace kestrov
