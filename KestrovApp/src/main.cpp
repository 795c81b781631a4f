#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "platform/DBusDesktopNotifier.h"
#include "platform/QuitOnSignal.h"
#include "shell/KestrovApp.h"

#include <QApplication>
#include <QDBusConnection>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrivDanth"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));

    kestrov::QuitOnSignal quitOnSignal;
    kestrov::Preferences preferences(kestrov::Preferences::standardPath());
    kestrov::startDesignSystem(preferences);

    // The store and the router exist before anything shows; the window opens over them.
    kestrov::DBusDesktopNotifier notifier(QDBusConnection::sessionBus(), QApplication::applicationName());
    kestrov::KestrovApp kestrovApp(preferences, notifier, {});
    kestrovApp.showMainWindow();
    return QApplication::exec();
}
