#include "screens/legacy/loginspector/WindowCloseDelegate.h"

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
    if (event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

} // namespace kestrov
