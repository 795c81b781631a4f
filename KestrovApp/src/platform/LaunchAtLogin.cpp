#include "platform/LaunchAtLogin.h"

#include "design/settings/Preferences.h"
#include "log/Log.h"
#include "platform/LoginItem.h"

#include <QTimer>

namespace kestrov {

namespace {

const LogComponent log(logPlatform, "LaunchAtLogin");

} // namespace

LaunchAtLogin::LaunchAtLogin(LoginItem& item, const Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_item(item)
    , m_enabled(item.isEnabled())
    , m_menubarOnlyAtStartup(preferences.menubarOnlyAtStartup())
{
}

void LaunchAtLogin::setEnabled(bool enabled)
{
    const bool before = m_enabled;
    m_enabled = enabled;
    emit enabledChanged(enabled);
    if (enabled != before)
        apply(enabled);
}

void LaunchAtLogin::setMenubarOnlyAtStartup(bool on)
{
    m_menubarOnlyAtStartup = on;
    emit menubarOnlyAtStartupChanged(on);
}

void LaunchAtLogin::apply(bool enabled)
{
    const std::expected<void, QString> applied = enabled ? m_item.enable() : m_item.disable();
    if (applied)
        return;
    log.warning().noquote() << "failed to update the login item:" << applied.error();
    QTimer::singleShot(0, this, [this] { setEnabled(m_item.isEnabled()); });
}

} // namespace kestrov
