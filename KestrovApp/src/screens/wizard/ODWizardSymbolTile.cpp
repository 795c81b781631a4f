#include "screens/wizard/ODWizardSymbolTile.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

ODWizardSymbolTile::ODWizardSymbolTile(QString symbol, QWidget* parent)
    : ODValueView(std::move(symbol), parent)
{
    setFixedSize(side, side);
}

void ODWizardSymbolTile::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(ODColor::withOpacity(ODColor::teal, 0.1));
    painter.setPen(QPen(ODColor::withOpacity(ODColor::teal, 0.25), 1));
    painter.drawPath(ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8));
    const qreal glyph = SymbolIcons::sideForPointSize(12);
    SymbolIcons::paint(painter, m_value, QRectF(box.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)),
                       ODColor::teal, QFont::DemiBold);
}

} // namespace kestrov
