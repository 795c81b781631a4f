#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrov {

// Texts the bottom cards draw in their slots, always as plain text.
namespace ODNMSlotText {

// A card's title: the title face at 9, semibold, tracked 2.34, tertiary, on the left.
void title(QPainter& painter, const QRectF& box, const QString& text);

// The lines `text` wraps to at `width`, at most `maxLines`, the last one cut at its end when more would follow.
QStringList wrapped(const QString& text, const QFont& font, qreal width, int maxLines);

// A note of at most two lines centred in the box.
void centredTwoLines(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color);

} // namespace ODNMSlotText

} // namespace kestrov
