#include "screens/legacy/logreader/WindowCloseDelegate.h"

#include <QCoreApplication>
#include <QEvent>

namespace kestrov {

WindowCloseDelegate::WindowCloseDelegate(std::function<void()> onClose, QObject* parent)
    : QObject(parent)
    , m_onClose(std::move(onClose))
{
}

void WindowCloseDelegate::windowWillClose()
{
    if (m_onClose)
        m_onClose();
}

bool WindowCloseDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || m_forwarding)
        return QObject::eventFilter(watched, event);
    // The window answers the close first: one that refuses it stays open, and nothing is about to close.
    m_forwarding = true;
    QCoreApplication::sendEvent(watched, event);
    m_forwarding = false;
    if (event->isAccepted())
        windowWillClose();
    return true;
}

} // namespace kestrov
