#include "views/FlightDeckCornerBrackets.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrov {

FlightDeckCornerBrackets::FlightDeckCornerBrackets(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FlightDeckCornerBrackets::paint(QPainter& painter, const QRectF& frame, const QColor& color)
{
    constexpr qreal arm = 24;
    QPainterPath path;
    path.moveTo(frame.right() - std::min(frame.width(), arm), frame.top());
    path.lineTo(frame.right(), frame.top());
    path.lineTo(frame.right(), frame.top() + std::min(frame.height(), arm));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void FlightDeckCornerBrackets::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_color);
}

} // namespace kestrov
