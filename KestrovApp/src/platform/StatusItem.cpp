#include "platform/StatusItem.h"

#include "design/icons/SymbolIcons.h"
#include "design/tokens/SystemPalette.h"

#include <QIcon>

namespace kestrov {

namespace {

QIcon gaugeIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(SymbolIcons::pixmap(u"gauge.with.dots.needle.bottom.50percent", side, SystemPalette::green,
                                           QFont::Bold, 1));
    return icon;
}

} // namespace

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
{
    m_tray.setIcon(gaugeIcon());
    m_tray.setToolTip(title.trimmed() + u'\n' + helpText);
    connect(&m_tray, &QSystemTrayIcon::activated, this, &StatusItem::activate);
}

void StatusItem::activate(QSystemTrayIcon::ActivationReason reason)
{
    // Left (Trigger) and right (Context, as no menu is set) both open it; a double or middle click does not.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context)
        return;
    const QRect geometry = m_tray.geometry();
    emit toggleRequested(geometry.isValid() && !geometry.isEmpty() ? std::optional(geometry) : std::nullopt);
}

} // namespace kestrov
