#include "screens/wizard/agent/AgentWizardText.h"

#include "design/controls/ControlPaint.h"

namespace kestrov::AgentWizardText {

QLabel* make(const QString& text, const QFont& font, const QColor& color, bool selectable)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    label->setWordWrap(true);
    setColor(label, color);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    else
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

} // namespace kestrov::AgentWizardText
