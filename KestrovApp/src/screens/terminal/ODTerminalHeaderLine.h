#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrov {

// What a header line of the recipe rail shows: an optional symbol, its tracked upper-case title and a short
// mono text at the right (the rail's state note, a category's count).
struct ODTerminalHeaderLook {
    QString symbol; // none when empty
    QColor symbolColor;
    QString title;
    QColor titleColor;
    QString trailing;
    QColor trailingColor;
};

// The one way the rail's header lines are laid out and drawn: the title keeps its natural width after the
// symbol, and the trailing text takes the room left at the right, cut at its end when the line is narrow.
namespace ODTerminalHeaderLine {

void paint(QPainter& painter, const QRectF& box, const ODTerminalHeaderLook& look);

} // namespace ODTerminalHeaderLine

} // namespace kestrov
