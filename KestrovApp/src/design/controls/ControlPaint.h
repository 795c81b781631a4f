#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

namespace kestrov {

// How a control's label sits on its shape: text colour, fill and the border stroked along the outline.
struct ControlLook {
    QColor text;
    QColor fill;
    QColor border;
    qreal borderWidth = 0;
    bool operator==(const ControlLook&) const = default;
};

// The drawing the buttons, chips and segments share.
namespace ControlPaint {

// Fills `shape`, strokes the border on its outline inside a clip to it (so only the inner half of the line shows)
// and centres `text` in `box`.
void paintLabelled(QPainter& painter,
                   const QRectF& box,
                   const QPainterPath& shape,
                   const QString& text,
                   const QFont& font,
                   const ControlLook& look);

// A thin ring inside `shape` telling that the control has the keyboard focus.
void paintFocusRing(QPainter& painter, const QPainterPath& shape);

// A label that shows outside text as it is, in `font` and `color`.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

} // namespace ControlPaint

} // namespace kestrov
