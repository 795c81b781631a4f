#include "screens/wizard/ODWizardDoneCheck.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/Glow.h"
#include "design/tokens/ODColor.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrov {

ODWizardDoneCheck::ODWizardDoneCheck(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setObjectName(QStringLiteral("wizard-done-check"));
    setFixedSize(side, side);
    const int overhang = static_cast<int>(glowRadius) + 4;
    setOverhang(QMargins(overhang, overhang, overhang, overhang));
}

void ODWizardDoneCheck::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbol is a filled circle, so the circle's glow is the symbol's.
    QPainterPath disc;
    disc.addEllipse(box.adjusted(2, 2, -2, -2));
    Glow::drawPath(painter, disc, ODColor::withOpacity(ODColor::teal, 0.4), glowRadius);
    SymbolIcons::paint(painter, u"checkmark.circle.fill", box, ODColor::teal, QFont::Medium);
}

} // namespace kestrov
