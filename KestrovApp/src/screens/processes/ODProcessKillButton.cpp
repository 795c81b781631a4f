#include "screens/processes/ODProcessKillButton.h"

#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODFont.h"

#include <QPainter>

namespace kestrov {

namespace {

QFont killFont()
{
    return ODFont::mono(10);
}

} // namespace

ODProcessKillButton::ODProcessKillButton(QWidget* parent)
    : ODControl(parent)
{
    setFont(killFont());
    setText(QStringLiteral("kill"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ODProcessKillButton::setCell(const ODKillCell& cell)
{
    if (cell == m_cell)
        return;
    m_cell = cell;
    setEnabled(cell.enabled);
    // Remote text (the owner and executable named in a refusal) is never read as rich text.
    setToolTip(PlainToolTip::from(cell.toolTip));
    update();
}

QSize ODProcessKillButton::sizeHint() const
{
    return QSize(60, QFontMetrics(font()).height() + 4);
}

void ODProcessKillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = ContinuousShape::roundedRect(edge, 7);
    painter.setPen(QPen(m_cell.outline, 1));
    painter.drawPath(outline);
    TextLine::draw(painter, QRectF(rect()), text(), font(), m_cell.color, Qt::AlignCenter);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, outline);
}

} // namespace kestrov
