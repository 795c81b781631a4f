#include "design/controls/EnabledDimmer.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace kestrov {

EnabledDimmer::EnabledDimmer(QWidget* control, qreal opacity)
    : QObject(control)
    , m_effect(new QGraphicsOpacityEffect(control))
    , m_opacity(opacity)
{
    control->setGraphicsEffect(m_effect);
    control->installEventFilter(this);
    followState(control);
}

void EnabledDimmer::follow(QWidget* control, qreal opacity)
{
    new EnabledDimmer(control, opacity);
}

bool EnabledDimmer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        followState(static_cast<QWidget*>(watched));
    return false;
}

void EnabledDimmer::followState(const QWidget* control)
{
    m_effect->setOpacity(control->isEnabled() ? 1 : m_opacity);
}

} // namespace kestrov
