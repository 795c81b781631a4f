#pragma once

#include "platform/NotificationResponse.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace kestrov {

class DBusApplicationService;
class DesktopNotifier;
class KestrovApp;
class Preferences;

// The program's side of the desktop: it registers the lab notifications' categories and answers their actions
// (open the window, copy an ssh command), brings the main window back when the program is started again or an
// "orivdanth" address is opened, and hides the window at start when the user keeps the program in the tray
// only. Everything runs on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // `trayAvailable` says whether the desktop shows a tray icon, through which a hidden window comes back.
    AppDelegate(KestrovApp& app,
                DesktopNotifier& notifier,
                Preferences& preferences,
                std::function<bool()> trayAvailable,
                QObject* parent = nullptr);

    // The launch: notifications, the main window (hidden shortly after when asked and possible), then the
    // addresses the program was started with.
    void launch(const QStringList& addresses);
    // Answers later starts and opened addresses handed over by the single-instance service.
    void serve(DBusApplicationService& service);

    // A later start with no address: the main window on screen and in front, made when there is none.
    void reopen();
    // An address handed to the program: one of the "orivdanth" scheme brings the main window forward and, for a
    // run address, selects that run; anything else does nothing.
    void openURL(const QString& address);
    void handleNotificationResponse(const NotificationResponse& response);

private:
    void configureNotifications();
    void hideAtStartIfAsked();

    KestrovApp& m_app;
    DesktopNotifier& m_notifier;
    Preferences& m_preferences;
    std::function<bool()> m_trayAvailable;
};

} // namespace kestrov
