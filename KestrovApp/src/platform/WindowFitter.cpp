#include "platform/WindowFitter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kestrov {

WindowFitter::WindowFitter(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    window.installEventFilter(this);
}

QRect WindowFitter::availableArea(const QWidget& widget)
{
    QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowFitter::fit(QWidget& window)
{
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    // The frame the window manager adds (none known before the first show) stays inside the area too.
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    window.setGeometry(area.adjusted(inner.left() - frame.left(), inner.top() - frame.top(),
                                     inner.right() - frame.right(), inner.bottom() - frame.bottom()));
}

bool WindowFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    if (event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        fit(m_window);
    } else if (event->type() == QEvent::WindowActivate && m_shown) {
        fit(m_window);
        m_window.removeEventFilter(this);
    }
    return false;
}

} // namespace kestrov
