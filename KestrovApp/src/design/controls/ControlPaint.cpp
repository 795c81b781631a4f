#include "design/controls/ControlPaint.h"

#include "design/tokens/ODColor.h"

#include <QLabel>
#include <QPainter>

namespace kestrov {

void ControlPaint::paintLabelled(QPainter& painter,
                                 const QRectF& box,
                                 const QPainterPath& shape,
                                 const QString& text,
                                 const QFont& font,
                                 const ControlLook& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape);
    painter.fillPath(shape, look.fill);
    if (look.borderWidth > 0) {
        QPen pen(look.border, look.borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.strokePath(shape, pen);
    }
    painter.setClipping(false);
    painter.setFont(font);
    painter.setPen(look.text);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

void ControlPaint::paintFocusRing(QPainter& painter, const QPainterPath& shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape);
    painter.strokePath(shape, QPen(ODColor::withOpacity(ODColor::textBright, 0.75), 3));
    painter.restore();
}

QLabel* ControlPaint::plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace kestrov
