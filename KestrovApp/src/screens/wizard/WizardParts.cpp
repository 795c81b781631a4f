#include "screens/wizard/WizardParts.h"

#include "design/controls/ControlPaint.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace kestrov::WizardParts {

namespace {

constexpr qreal disabledOpacity = 0.4;

// Keeps the control's opacity in step with its enabled state.
class EnabledDimmer : public QObject {
public:
    explicit EnabledDimmer(QWidget* control)
        : QObject(control)
        , m_effect(new QGraphicsOpacityEffect(control))
    {
        control->setGraphicsEffect(m_effect);
        control->installEventFilter(this);
        follow(control);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            follow(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void follow(QWidget* control) { m_effect->setOpacity(control->isEnabled() ? 1 : disabledOpacity); }

    QGraphicsOpacityEffect* m_effect;
};

} // namespace

QLabel* prose(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    // Word wrap makes the label report its height for a width, which the layouts above it then ask.
    label->setWordWrap(true);
    return label;
}

void followEnabled(QWidget* control)
{
    new EnabledDimmer(control);
}

} // namespace kestrov::WizardParts
