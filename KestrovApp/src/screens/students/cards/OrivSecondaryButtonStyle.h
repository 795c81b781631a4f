#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace kestrov {

// The older set's quiet button: its label in the chip face in the secondary ink, 12 by 6 pixels in from a rounded
// body of the surface colour with a half-pixel outline; held down, the body is drawn at half its opacity and the
// outline stays as it is.
struct OrivSecondaryButtonStyle {
    static QSizeF size(const QString& label);
    static void paint(QPainter& painter, const QRectF& box, const QString& label, bool pressed);
};

} // namespace kestrov
