#pragma once

#include <QDebug>
#include <QLoggingCategory>

namespace kestrov {

// One logging category per area of the program, named "kestrov.<area>", so that QT_LOGGING_RULES
// turns an area's messages on or off (for example "kestrov.store.info=false"). The libraries log
// nothing but the thread rule's reports; the application's areas log through the others.
Q_DECLARE_LOGGING_CATEGORY(logThreads) // kestrov.threads: blocking waits on the main thread
Q_DECLARE_LOGGING_CATEGORY(logStore) // kestrov.store: the telemetry store, the lab story, the ledger
Q_DECLARE_LOGGING_CATEGORY(logNotifications) // kestrov.notifications: notifications and mail
Q_DECLARE_LOGGING_CATEGORY(logPlatform) // kestrov.platform: login item, tray, URL scheme, terminal

// The log lines of one component: each starts with the component's name in brackets, "[Name] ",
// and goes to its area's category. Texts are written as they are, without quotes. A message never
// carries a secret: no password, key, token or command line that holds one; name the server or the
// file instead.
//   const LogComponent log(logStore, "TelemetryStore");
//   log.warning() << "The snapshot cache could not be read:" << reason;
class LogComponent {
public:
    using Category = const QLoggingCategory& (*)();

    constexpr LogComponent(Category category, const char* name)
        : m_category(category)
        , m_name(name)
    {
    }

    QDebug debug() const { return prefixed(QMessageLogger().debug(m_category())); }
    QDebug info() const { return prefixed(QMessageLogger().info(m_category())); }
    QDebug warning() const { return prefixed(QMessageLogger().warning(m_category())); }
    QDebug critical() const { return prefixed(QMessageLogger().critical(m_category())); }

private:
    QDebug prefixed(QDebug stream) const
    {
        stream.noquote().nospace() << '[' << m_name << ']';
        return stream.space(); // writes the blank after the prefix
    }

    Category m_category;
    const char* m_name;
};

} // namespace kestrov
