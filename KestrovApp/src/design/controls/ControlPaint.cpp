#include "design/controls/ControlPaint.h"

#include "design/tokens/ODColor.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kestrov {

qreal ControlPaint::layOutLines(QTextLayout& layout, qreal width)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QSizeF ControlPaint::textSize(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    const qreal height = layOutLines(layout, width);
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    return {widest, std::max(height, QFontMetricsF(font).height())};
}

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
    painter.setPen(look.text);
    QTextLayout layout(text, font);
    const qreal height = layOutLines(layout, box.width());
    layout.draw(&painter, QPointF(box.left(), box.center().y() - height / 2));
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
