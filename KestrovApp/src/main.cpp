#include "concurrent/Chain.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "platform/DBusApplicationService.h"
#include "platform/DBusDesktopNotifier.h"
#include "platform/QuitOnSignal.h"
#include "shell/AppDelegate.h"
#include "shell/KestrovApp.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The program proper, made only by the start that becomes its one instance.
struct Program {
    Program()
        : preferences(kestrov::Preferences::standardPath())
        , notifier(QDBusConnection::sessionBus(), QApplication::applicationName())
        , app(preferences, notifier, {})
        , delegate(app, notifier, preferences, [] { return QSystemTrayIcon::isSystemTrayAvailable(); })
    {
        kestrov::startDesignSystem(preferences);
    }

    kestrov::Preferences preferences;
    kestrov::DBusDesktopNotifier notifier;
    // The store and the router exist before anything shows; the window opens over them.
    kestrov::KestrovApp app;
    kestrov::AppDelegate delegate;
};

// The addresses the program was started with ("orivdanth:" ones, as a desktop passes them); options are not
// addresses.
QStringList startAddresses()
{
    QStringList addresses = QApplication::arguments().mid(1);
    addresses.removeIf([](const QString& argument) { return argument.startsWith(u'-'); });
    return addresses;
}

} // namespace

int main(int argc, char** argv)
{
    // The window's steady repaints are small: a breathing dot, a gliding bar. Over X11, Qt hands each one to the
    // server through shared memory and then waits on a round trip before it may paint there again, which costs
    // more than sending those few pixels with the request itself. A user's own choice stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrivDanth"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));
    kestrov::QuitOnSignal quitOnSignal;

    const QStringList addresses = startAddresses();
    kestrov::DBusApplicationService instance(QDBusConnection::sessionBus());
    std::unique_ptr<Program> program;
    // Claimed from the running loop: a claim answered at once would run its step inside this call, and a
    // second start's exit there, before the loop runs, would be lost.
    QTimer::singleShot(0, &application, [&] {
        kestrov::chain(instance.claim()).then(&application, [&](kestrov::ApplicationRole role) {
            if (role == kestrov::ApplicationRole::secondary) {
                // Another start runs: it takes this one's addresses (or just comes forward) and this one ends.
                kestrov::chain(instance.forward(addresses))
                    .then(&application, [](const std::expected<void, QString>& forwarded) {
                        if (!forwarded)
                            std::fprintf(stderr, "OrivDanth is running but did not answer: %s\n",
                                         qPrintable(forwarded.error()));
                        QCoreApplication::exit(forwarded ? 0 : 1);
                    });
                return;
            }
            program = std::make_unique<Program>();
            program->delegate.serve(instance);
            program->delegate.launch(addresses);
        });
    });
    return QApplication::exec();
}
