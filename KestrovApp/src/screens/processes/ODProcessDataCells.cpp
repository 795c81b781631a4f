#include "screens/processes/ODProcessDataCells.h"

#include "design/motion/MotionClock.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/processes/ODProcessColumns.h"
#include "screens/processes/ODProcessMiniBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrov {

namespace {

QFont rowFont()
{
    return ODFont::mono(11);
}

void drawText(QPainter& painter,
              const QRectF& cell,
              const QString& text,
              const QColor& color,
              Qt::TextElideMode mode = Qt::ElideRight)
{
    TextLine::draw(painter, cell, text, rowFont(), color, Qt::AlignLeft | Qt::AlignVCenter, 1, mode);
}

// A share cell: the figure in a fixed width, then the bar in the rest, 6 pixels on.
void drawShare(
    QPainter& painter, const QRectF& cell, qreal textWidth, const QString& text, double fraction, const QColor& tint)
{
    drawText(painter, QRectF(cell.left(), cell.top(), textWidth, cell.height()), text, ODColor::textData);
    const QRectF bar(cell.left() + textWidth + 6, cell.top(), cell.width() - textWidth - 6, cell.height());
    ODProcessMiniBar{fraction, tint}.paint(painter, bar);
}

} // namespace

ODProcessDataCells::ODProcessDataCells(QWidget* parent)
    : ODValueView(ODProcessRowFigures(), parent)
{
    setObjectName(QStringLiteral("process-data-cells"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(QFontMetrics(rowFont()).height());
    setCursor(Qt::PointingHandCursor);
}

QSize ODProcessDataCells::sizeHint() const
{
    return QSize(int(ODProcessColumns::dataMinimumWidth()) + 200, QFontMetrics(rowFont()).height());
}

QSize ODProcessDataCells::minimumSizeHint() const
{
    return QSize(int(ODProcessColumns::dataMinimumWidth()), QFontMetrics(rowFont()).height());
}

void ODProcessDataCells::valueChanged()
{
    setToolTip(m_value.detailToolTip);
    if (!m_shown) {
        // A row's first figures show as they are; later ones glide from what is drawn.
        m_cpu.jumpTo(m_value.cpuFraction);
        m_memory.jumpTo(m_value.memoryFraction);
        m_shown = true;
        return;
    }
    const qint64 now = MotionClock::now();
    m_cpu.setTarget(m_value.cpuFraction, Motion::easeInOut(barGlideMs / 1000.0), now);
    m_memory.setTarget(m_value.memoryFraction, Motion::easeInOut(barGlideMs / 1000.0), now);
    if (m_cpu.isMoving(now) || m_memory.isMoving(now))
        follow([this](qint64 at) { return m_cpu.isMoving(at) || m_memory.isMoving(at); });
}

void ODProcessDataCells::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QList<QRectF> cells = ODProcessColumns::dataCells(box);
    const qint64 now = MotionClock::now();
    painter.setRenderHint(QPainter::Antialiasing);
    drawText(painter, cells[0], m_value.pid, ODColor::textTertiary);
    drawText(painter, cells[1], m_value.owner, m_value.ownerTint);
    drawText(painter, cells[2], m_value.executable, ODColor::textData, Qt::ElideMiddle);
    drawText(painter, cells[3], m_value.command, ODColor::textTertiary);
    drawShare(painter, cells[4], 48, m_value.cpuText, m_cpu.value(now), ODColor::teal);
    drawShare(painter, cells[5], 38, m_value.memoryText, m_memory.value(now), ODColor::purple);
    drawText(painter, cells[6], m_value.gpuMemoryText, m_value.gpuMemoryColor);
    drawText(painter, cells[7], m_value.elapsed, ODColor::textTertiary);
}

void ODProcessDataCells::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ODProcessDataCells::mouseReleaseEvent(QMouseEvent* event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (clicked && m_onOpenDetail)
        m_onOpenDetail();
}

} // namespace kestrov
