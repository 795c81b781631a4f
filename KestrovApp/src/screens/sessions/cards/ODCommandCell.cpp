#include "screens/sessions/cards/ODCommandCell.h"

#include "design/format/PlainToolTip.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 10;
constexpr qreal padY = 7;

QFont commandFont()
{
    return ODFont::mono(10.5);
}

} // namespace

ODCommandCell::ODCommandCell(QWidget* parent)
    : ODValueView(QString(), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ODCommandCell::valueChanged()
{
    setToolTip(PlainToolTip::from(m_value));
}

QSize ODCommandCell::sizeHint() const
{
    return {320, int(std::ceil(QFontMetricsF(commandFont()).height() + 2 * padY))};
}

QSize ODCommandCell::minimumSizeHint() const
{
    return {40, sizeHint().height()};
}

void ODCommandCell::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODGlass{8, true}.paint(painter, ODGlass::insideEdge(box));
    TextLine::draw(painter, box.adjusted(padX, padY, -padX, -padY), m_value, commandFont(), ODColor::tealSoft);
}

} // namespace kestrov
