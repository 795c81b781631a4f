#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace kestrov {

// The older set's filled button: its label in the chip face in black, 12 by 6 pixels in from an orange rounded
// body, which is drawn at 75 % while the button is held down.
struct OrivPrimaryButtonStyle {
    static QSizeF size(const QString& label);
    static void paint(QPainter& painter, const QRectF& box, const QString& label, bool pressed);
};

} // namespace kestrov
