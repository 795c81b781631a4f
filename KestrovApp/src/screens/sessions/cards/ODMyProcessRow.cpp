#include "screens/sessions/cards/ODMyProcessRow.h"

#include "design/format/PlainToolTip.h"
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
constexpr qreal padY = 8;

QFont titleFont()
{
    return ODFont::mono(11.5, QFont::Medium);
}

QFont factFont()
{
    return ODFont::mono(9.5);
}

} // namespace

ODMyProcessRow::ODMyProcessRow(QWidget* parent)
    : ODValueView(ProcessStat(), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ODMyProcessRow::valueChanged()
{
    setToolTip(PlainToolTip::from(m_value.command));
}

QSize ODMyProcessRow::sizeHint() const
{
    return {320,
            int(std::ceil(QFontMetricsF(titleFont()).height() + 4 + QFontMetricsF(factFont()).height() + 2 * padY))};
}

QSize ODMyProcessRow::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void ODMyProcessRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODGlass{10, true}.paint(painter, ODGlass::insideEdge(box));
    const QRectF inner = box.adjusted(padX, padY, -padX, -padY);
    const qreal titleHeight = QFontMetricsF(titleFont()).height();
    TextLine::draw(painter, QRectF(inner.left(), inner.top(), inner.width(), titleHeight),
                   SessionCardFigures::processTitle(m_value), titleFont(), ODColor::textData,
                   Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideMiddle);
    QRectF facts(inner.left(), inner.top() + titleHeight + 4, inner.width(), QFontMetricsF(factFont()).height());
    painter.save();
    painter.setClipRect(facts);
    for (const QString& fact :
         {SessionCardFigures::cpuText(m_value), SessionCardFigures::memText(m_value), m_value.elapsed}) {
        const TextLine::Fitted drawn = TextLine::draw(painter, facts, fact, factFont(), ODColor::textTertiary);
        facts.setLeft(facts.left() + drawn.width + 10);
    }
    painter.restore();
}

} // namespace kestrov
