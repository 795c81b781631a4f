#include "design/components/ODLogTail.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace kestrov {

namespace {

constexpr qreal rowSpacing = 4;
constexpr qreal columnSpacing = 6;
constexpr int timeWrapping = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

int fixedHeight(qreal height)
{
    return std::isfinite(height) && height > 0 ? int(std::lround(std::min<qreal>(height, 100000))) : 0;
}

} // namespace

ODLogTail::ODLogTail(QWidget* parent)
    : ODLogTail(Value(), parent)
{
}

ODLogTail::ODLogTail(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(fixedHeight(m_value.height));
}

void ODLogTail::valueChanged()
{
    setFixedHeight(fixedHeight(m_value.height));
}

QSize ODLogTail::sizeHint() const
{
    return QSize(320, fixedHeight(m_value.height));
}

void ODLogTail::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QFont font = ODFont::mono(10);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setClipRect(box);
    painter.setFont(font);
    qreal y = box.top();
    for (const ODLogLine& line : m_value.lines) {
        if (y >= box.bottom())
            break;
        const QRectF timeRoom(box.left(), y, box.width(), std::numeric_limits<int>::max());
        const QRectF time = metrics.boundingRect(timeRoom, timeWrapping, line.time);
        painter.setPen(ODColor::textFaint);
        painter.drawText(time, timeWrapping, line.time);
        const qreal textLeft = time.right() + columnSpacing;
        const QRectF text(textLeft, y, std::max<qreal>(0, box.right() - textLeft), metrics.height());
        TextLine::draw(painter, text, line.text, font, line.tint, Qt::AlignLeft | Qt::AlignTop);
        y += std::max(time.height(), metrics.height()) + rowSpacing;
    }
    painter.restore();
}

} // namespace kestrov
