#include "screens/sessions/cards/ODLoginHistoryRow.h"

#include "design/components/ODDot.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sessions/figures/SessionCardFigures.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 10;
constexpr qreal padY = 9;
constexpr qreal spacing = 12;
constexpr qreal dotSize = 7;
constexpr qreal addressWidth = 120;
constexpr qreal countryWidth = 92;

QFont timeFont()
{
    return ODFont::mono(11.5);
}

QFont columnFont()
{
    return ODFont::mono(10);
}

} // namespace

ODLoginHistoryRow::ODLoginHistoryRow(QWidget* parent)
    : ODValueView(SSHAuthEvent(), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODLoginHistoryRow::sizeHint() const
{
    const int height = int(std::ceil(QFontMetricsF(timeFont()).height() + 2 * padY));
    return {int(2 * padX + dotSize + 3 * spacing + 120 + addressWidth + countryWidth), height};
}

QSize ODLoginHistoryRow::minimumSizeHint() const
{
    return {int(2 * padX + dotSize + 3 * spacing + addressWidth + countryWidth), sizeHint().height()};
}

void ODLoginHistoryRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODGlass{10, true}.paint(painter, ODGlass::insideEdge(box));
    const QColor threat = SessionCardFigures::threatColor(m_value.threatScore);
    const qreal middle = box.center().y();
    ODDot::paint(painter, QPointF(box.left() + padX + dotSize / 2, middle), {threat, true, dotSize});

    const qreal right = box.right() - padX;
    const QRectF country(right - countryWidth, box.top(), countryWidth, box.height());
    const QRectF address(country.left() - spacing - addressWidth, box.top(), addressWidth, box.height());
    const qreal timeLeft = box.left() + padX + dotSize + spacing;
    const QRectF time(timeLeft, box.top(), std::max<qreal>(0, address.left() - spacing - timeLeft), box.height());
    TextLine::draw(painter, time, SessionCardFigures::timestampText(m_value), timeFont(), ODColor::textData);
    TextLine::draw(painter, address, m_value.remoteIP, columnFont(), ODColor::textTertiary,
                   Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideMiddle);
    TextLine::draw(painter, country, SessionCardFigures::countryColumn(m_value), columnFont(), ODColor::tealSoft);
}

} // namespace kestrov
