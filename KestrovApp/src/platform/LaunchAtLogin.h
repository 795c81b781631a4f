#pragma once

#include <QObject>

namespace kestrov {

class LoginItem;
class Preferences;

// Whether the program starts when the user logs in, and the preference to start with the tray item only, for the
// settings screen. The login item's state lives in the desktop; the preference is written by the settings screen
// and read at launch. Main thread only.
class LaunchAtLogin : public QObject {
    Q_OBJECT

public:
    LaunchAtLogin(LoginItem& item, const Preferences& preferences, QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    // Stores the value (observers see it at once) and, when it differs from the one before, changes the login
    // item. When that fails: one log line, and on a later turn the item's state is read again through this same
    // setter, so the value shows what the desktop really does.
    void setEnabled(bool enabled);

    // Carried for the settings screen only: the next launch reads the preference itself.
    bool menubarOnlyAtStartup() const { return m_menubarOnlyAtStartup; }
    void setMenubarOnlyAtStartup(bool on);

signals:
    void enabledChanged(bool enabled);
    void menubarOnlyAtStartupChanged(bool on);

private:
    void apply(bool enabled);

    LoginItem& m_item;
    bool m_enabled;
    bool m_menubarOnlyAtStartup;
};

} // namespace kestrov
