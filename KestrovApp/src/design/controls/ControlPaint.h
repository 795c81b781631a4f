#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>

class QLabel;
class QPainter;
class QTextLayout;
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

// Lays `text` out as the platform lays out text: one line where `width` allows, else lines no wider than `width`
// broken between words (inside a word only where it alone is too wide), each line centred. Returns the height the
// lines take.
qreal layOutLines(QTextLayout& layout, qreal width);

// The size `text` in `font` takes when laid out in `width`.
QSizeF textSize(const QString& text, const QFont& font, qreal width);

// Fills `shape`, strokes the border on its outline inside a clip to it (so only the inner half of the line shows)
// and centres `text`, wrapped in the width of `box`, in `box`; nothing is drawn outside `shape`.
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
