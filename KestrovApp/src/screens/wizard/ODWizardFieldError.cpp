#include "screens/wizard/ODWizardFieldError.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

QFont messageFont()
{
    return ODFont::title(11, QFont::Medium);
}

qreal iconSide()
{
    return SymbolIcons::sideForPointSize(11);
}

constexpr qreal gap = 5;

} // namespace

ODWizardFieldError::ODWizardFieldError(QString message, QWidget* parent)
    : ODValueView(std::move(message), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODWizardFieldError::sizeHint() const
{
    const QFontMetricsF metrics(messageFont());
    return {static_cast<int>(std::ceil(iconSide() + gap + metrics.horizontalAdvance(m_value))),
            static_cast<int>(std::ceil(std::max(metrics.height(), iconSide())))};
}

QSize ODWizardFieldError::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ODWizardFieldError::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = iconSide();
    SymbolIcons::paint(painter, u"exclamationmark.circle.fill",
                       QRectF(box.left(), box.center().y() - side / 2, side, side), ODColor::red);
    TextLine::draw(painter, box.adjusted(side + gap, 0, 0, 0), m_value, messageFont(), ODColor::red);
}

} // namespace kestrov
