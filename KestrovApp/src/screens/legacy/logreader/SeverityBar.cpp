#include "screens/legacy/logreader/SeverityBar.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/SystemFont.h"
#include "design/tokens/SystemPalette.h"

#include <QPainter>

#include <algorithm>

namespace kestrov {

namespace {

constexpr int labelWidth = 42;
constexpr int valueWidth = 28;
constexpr int spacing = 8;
constexpr qreal trackHeight = 8;

QFont barFont()
{
    // Caption 2, monospaced.
    return systemFont(10, QFont::Normal, true);
}

} // namespace

SeverityBar::SeverityBar(const QString& label, int value, int total, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_total(total)
    , m_color(color)
{
    setFont(barFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double SeverityBar::fillShare(int value, int total)
{
    if (total < 1)
        return 0;
    return std::min(1.0, double(value) / double(total));
}

QRectF SeverityBar::trackRect() const
{
    const qreal left = labelWidth + spacing;
    const qreal width = std::max(0.0, qreal(this->width()) - left - spacing - valueWidth);
    return {left, (height() - trackHeight) / 2, width, trackHeight};
}

QRectF SeverityBar::fillRect() const
{
    QRectF fill = trackRect();
    // A negative count fills nothing rather than drawing backwards.
    fill.setWidth(fill.width() * std::max(0.0, fillShare(m_value, m_total)));
    return fill;
}

QSize SeverityBar::sizeHint() const
{
    return {labelWidth + spacing + 120 + spacing + valueWidth, std::max(fontMetrics().height(), int(trackHeight))};
}

void SeverityBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.setPen(SystemPalette::secondaryLabel);
    painter.drawText(QRectF(0, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_label, Qt::ElideRight, labelWidth));
    painter.drawText(QRectF(width() - valueWidth, 0, valueWidth, height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(m_value));

    QColor track = SystemPalette::label;
    track.setAlphaF(track.alphaF() * 0.08f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawPath(ContinuousShape::roundedRect(trackRect(), 4));
    const QRectF fill = fillRect();
    if (fill.width() > 0) {
        painter.setBrush(m_color);
        painter.drawPath(ContinuousShape::roundedRect(fill, 4));
    }
}

} // namespace kestrov
