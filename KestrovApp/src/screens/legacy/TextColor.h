#pragma once

#include <QColor>

class QWidget;

namespace kestrov {

// Sets the colour the older look's labels, text fields and buttons draw their text in: a label reads the window
// text, a selectable or editable one the text, a button its button text.
void setTextColor(QWidget& widget, const QColor& color);

} // namespace kestrov
