#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

namespace kestrov::AgentWizardText {

// A wrapping plain-text label in `font` and `color`; `selectable` lets the mouse select it.
QLabel* make(const QString& text, const QFont& font, const QColor& color, bool selectable = false);
void setColor(QLabel* label, const QColor& color);

} // namespace kestrov::AgentWizardText
