#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <expected>

namespace kestrov {

// What a start of the program is on the session bus.
enum class ApplicationRole {
    primary, // the program's one instance: it answers later starts
    secondary, // another instance runs: hand it the start's addresses and end
    alone, // no session bus: the program runs without handing over
};

// The program as one instance per user session, through the desktop's application interface
// (org.freedesktop.Application) under the program's id on the session bus. A later start of the program (a
// launcher, or an "orivdanth" address opened by the desktop) finds the name taken and forwards to the first one:
// Activate for a plain start, Open with the addresses. Only these two are answered; ActivateAction is not offered.
// Any local program may call, so a call is answered only when the bus confirms that its sender runs as this
// user; the addresses it carries are outside input for whoever receives openRequested.
class DBusApplicationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static QString applicationID() { return QStringLiteral("com.orvane.Kestrov"); }

    explicit DBusApplicationService(const QDBusConnection& bus,
                                    const QString& applicationID = DBusApplicationService::applicationID(),
                                    QObject* parent = nullptr);
    ~DBusApplicationService() override;

    // Asks the bus for the program's name without waiting in a queue for it; as primary the interface is served.
    QFuture<ApplicationRole> claim();
    // From a secondary start: a plain activation when `uris` is empty, else the addresses; an error text when the
    // first instance does not answer.
    QFuture<std::expected<void, QString>> forward(const QStringList& uris);

public slots:
    // The D-Bus methods; QtDBus calls them.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);

signals:
    // A later start, or the desktop, asked to bring the program forward.
    void activateRequested();
    // A later start, or the desktop, asked to open these addresses (unchecked outside text).
    void openRequested(const QStringList& uris);

private:
    // Answers the current call once the bus has said who sent it: `act` runs only for this user's programs.
    template <typename Act>
    void answerSameUser(Act act);
    QString objectPath() const;

    QDBusConnection m_bus;
    QString m_applicationID;
    bool m_serving = false;
};

} // namespace kestrov
