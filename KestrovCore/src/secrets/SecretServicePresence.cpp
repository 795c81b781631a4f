#include "secrets/SecretServicePresence.h"

#include <QtDBus/QDBusConnectionInterface>

namespace kestrov {

QStringList SecretServicePresence::keyringServices()
{
    return {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
            QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd")};
}

SecretServicePresence::SecretServicePresence(const QDBusConnection& bus, const QStringList& services)
    : m_connected(bus.isConnected())
{
    if (!m_connected)
        return;
    m_watcher.setConnection(bus);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    // Watching first: a name taken between the question and the watch would otherwise be missed.
    QObject::connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, &m_watcher,
                     [this](const QString& service, const QString&, const QString& newOwner) {
                         m_owned.removeAll(service);
                         if (!newOwner.isEmpty())
                             m_owned.append(service);
                     });
    m_watcher.setWatchedServices(services);
    QDBusConnectionInterface* const daemon = bus.interface();
    if (!daemon)
        return;
    const QStringList activatable = daemon->activatableServiceNames().value();
    for (const QString& service : services) {
        if (activatable.contains(service))
            m_activatable = true;
        if (daemon->isServiceRegistered(service).value() && !m_owned.contains(service))
            m_owned.append(service);
    }
}

bool SecretServicePresence::reachable() const
{
    return m_connected && (m_activatable || !m_owned.isEmpty());
}

} // namespace kestrov
