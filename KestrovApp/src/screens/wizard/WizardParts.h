#pragma once

#include <QColor>
#include <QString>

class QFont;
class QLabel;

namespace kestrov {

// Small pieces the wizard's steps are built from.
namespace WizardParts {

// Prose that wraps onto as many lines as it needs and is never cut.
QLabel* prose(const QString& text, const QFont& font, const QColor& color);

} // namespace WizardParts

} // namespace kestrov
