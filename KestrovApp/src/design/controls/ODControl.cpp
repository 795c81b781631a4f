#include "design/controls/ODControl.h"

#include <QFocusEvent>

namespace kestrov {

ODControl::ODControl(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void ODControl::checkOnlyByOwner()
{
    setCheckable(true);
    m_ownerChecks = true;
}

void ODControl::nextCheckState()
{
    if (!m_ownerChecks)
        QAbstractButton::nextCheckState();
}

void ODControl::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ODControl::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

} // namespace kestrov
