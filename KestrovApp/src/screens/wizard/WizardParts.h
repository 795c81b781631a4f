#pragma once

#include <QColor>
#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace kestrov {

// Small pieces the wizard's steps are built from.
namespace WizardParts {

// Prose that wraps onto as many lines as it needs and is never cut.
QLabel* prose(const QString& text, const QFont& font, const QColor& color);
// Dims a control while it is disabled, as a disabled button reads.
void followEnabled(QWidget* control);

} // namespace WizardParts

} // namespace kestrov
