#pragma once

#include <QImage>
#include <QWidget>

namespace kestrov::test {

// `widget` and its children drawn on a transparent picture of the widget's size.
inline QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace kestrov::test
