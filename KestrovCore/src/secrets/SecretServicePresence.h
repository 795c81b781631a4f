#pragma once

#include <QStringList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusServiceWatcher>

namespace kestrov {

// Whether anything on a D-Bus bus can answer a keychain call: one of the keyring services owns its name,
// or the bus can start one on demand. Without one, each call would still go through the keyring client's
// whole setup over the bus only to fail, on every pass of the collector; with this, such calls fail at
// once, and as soon as a keyring takes its name (a desktop whose keyring starts after the program) they go
// through again. Lives on one thread and is asked on that thread only.
class SecretServicePresence {
public:
    // The names QtKeychain talks to on Linux: the Secret Service and KWallet's daemons.
    static QStringList keyringServices();

    explicit SecretServicePresence(const QDBusConnection& bus, const QStringList& services = keyringServices());
    SecretServicePresence(const SecretServicePresence&) = delete;
    SecretServicePresence& operator=(const SecretServicePresence&) = delete;

    bool reachable() const;

private:
    bool m_connected = false;
    bool m_activatable = false;
    QStringList m_owned;
    QDBusServiceWatcher m_watcher;
};

} // namespace kestrov
