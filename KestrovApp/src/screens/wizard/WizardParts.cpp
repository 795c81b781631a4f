#include "screens/wizard/WizardParts.h"

#include "design/controls/ControlPaint.h"

#include <QLabel>

namespace kestrov::WizardParts {

QLabel* prose(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    // Word wrap makes the label report its height for a width, which the layouts above it then ask.
    label->setWordWrap(true);
    return label;
}

} // namespace kestrov::WizardParts
