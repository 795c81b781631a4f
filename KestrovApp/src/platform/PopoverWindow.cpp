#include "platform/PopoverWindow.h"

#include "design/tokens/SystemPalette.h"
#include "platform/PopoverPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// A second toggle this soon after the popover closed belongs to the click that closed it.
constexpr qint64 reopenGuardMs = 300;

QScreen* screenAt(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

PopoverWindow::PopoverWindow(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("menuBarPopover"));
    setWindowTitle(QStringLiteral("ORIV Danth"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
}

void PopoverWindow::setContent(QWidget* content)
{
    delete m_content;
    m_content = content;
    if (m_content)
        layout()->addWidget(m_content);
}

void PopoverWindow::toggle(const std::optional<QRect>& iconGeometry)
{
    if (isVisible()) {
        close();
        return;
    }
    if (m_closed.isValid() && m_closed.elapsed() < reopenGuardMs)
        return;
    popUp(iconGeometry);
}

void PopoverWindow::popUp(const std::optional<QRect>& iconGeometry)
{
    m_iconGeometry = iconGeometry;
    m_cursor = QCursor::pos();
    place();
    show();
    raise();
    activateWindow();
}

void PopoverWindow::place()
{
    const QRect available = screenAt(m_iconGeometry ? m_iconGeometry->center() : m_cursor)->availableGeometry();
    layout()->activate();
    const QSize size = sizeHint().boundedTo(available.size());
    resize(size);
    move(PopoverPlacement::topLeft(size, m_iconGeometry, m_cursor, available));
}

bool PopoverWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible() && size() != sizeHint())
        place();
    return handled;
}

void PopoverWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SystemPalette::windowBackground);
    painter.setPen(SystemPalette::separator);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PopoverWindow::hideEvent(QHideEvent* event)
{
    m_closed.start();
    QWidget::hideEvent(event);
}

} // namespace kestrov
