#include "shell/sidebar/ODSidebarFooter.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 16;
constexpr qreal padY = 12;
constexpr qreal lineGap = 2;

QFont footerFont()
{
    return ODFont::mono(9.5);
}

qreal lineHeight()
{
    return QFontMetricsF(footerFont()).height();
}

} // namespace

ODSidebarFooter::ODSidebarFooter(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize ODSidebarFooter::sizeHint() const
{
    return QSize(214, int(std::ceil(2 * padY + 2 * lineHeight() + lineGap)));
}

void ODSidebarFooter::paintComponent(QPainter& painter, const QRectF& box) const
{
    const qreal line = lineHeight();
    const QRectF first(box.left() + padX, box.top() + padY, box.width() - 2 * padX, line);
    TextLine::draw(painter, first, m_value.agentLine, footerFont(), ODColor::textDim);
    // A long account name gives way in its middle, so the role at the end stays in view.
    TextLine::draw(painter, first.translated(0, line + lineGap), m_value.userLine, footerFont(), ODColor::textDim,
                   Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideMiddle);
}

} // namespace kestrov
