#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrov {

// One line of text as the components draw it: letter tracking, elision at the tail or in the middle, shrinking
// down to a minimum scale before eliding, and placement by baseline. Texts are always drawn as plain text.
namespace TextLine {

// The font with `tracking` logical pixels added after every character (negative tightens).
QFont tracked(QFont font, qreal tracking);

// The text's advance in `font`.
qreal advance(const QString& text, const QFont& font);

// The text cut to fit `width` with an ellipsis at the tail or in the middle (Qt::ElideRight / Qt::ElideMiddle);
// unchanged when it fits.
QString elided(const QString& text, const QFont& font, qreal width, Qt::TextElideMode mode);

// A line fitted to a width: the font scaled down as far as `minimumScale` (0 to 1) lets it, and the text
// elided only when even that is too wide.
struct Fitted {
    QFont font;
    QString text;
    qreal scale = 1;
    qreal width = 0; // the fitted text's advance in the fitted font
};
Fitted
fit(const QString& text, const QFont& font, qreal width, qreal minimumScale, Qt::TextElideMode mode = Qt::ElideRight);

// The baseline's y that puts the line box of `font` (ascent over descent) at the top, centre or bottom of `box`
// (Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom; Qt::AlignBaseline puts the baseline on the box's bottom).
qreal baseline(const QRectF& box, const QFont& font, Qt::Alignment vertical);

// Draws `text` with its baseline starting at `origin`, in `color`.
void drawAtBaseline(
    QPainter& painter, const QPointF& origin, const QString& text, const QFont& font, const QColor& color);

// Where draw() puts a line: the fitted text and the start of its baseline.
struct Placed {
    Fitted line;
    QPointF origin;
};
Placed place(const QRectF& box,
             const QString& text,
             const QFont& font,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
             qreal minimumScale = 1,
             Qt::TextElideMode mode = Qt::ElideRight);

// Fits the text to `box` (shrinking to `minimumScale`, then eliding with `mode`) and draws it aligned in it
// (horizontal: left, centre or right; vertical as baseline() takes it). Returns the fitted line.
Fitted draw(QPainter& painter,
            const QRectF& box,
            const QString& text,
            const QFont& font,
            const QColor& color,
            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
            qreal minimumScale = 1,
            Qt::TextElideMode mode = Qt::ElideRight);

} // namespace TextLine

} // namespace kestrov
