#pragma once

#include "platform/NotificationResponse.h"

#include <QObject>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kestrov {

class DBusApplicationService;
class DesktopNotifier;
class KestrovApp;
class MenuBarStatusView;
class PopoverWindow;
class Preferences;
class StatusItem;

// The program's side of the desktop: it registers the lab notifications' categories and answers their actions
// (open the window, copy an ssh command), brings the main window back when the program is started again or an
// "orivdanth" address is opened, and hides the window at start when the user keeps the program in the tray
// only. It owns the tray item and its popover, which both mouse buttons and "Open Menubar Status" toggle.
// Everything runs on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // `trayAvailable` says whether the desktop shows a tray icon, through which a hidden window comes back.
    AppDelegate(KestrovApp& app,
                DesktopNotifier& notifier,
                Preferences& preferences,
                std::function<bool()> trayAvailable,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch: notifications, the tray item, the main window (hidden shortly after when asked and possible), then
    // the addresses the program was started with.
    void launch(const QStringList& addresses);
    // Answers later starts and opened addresses handed over by the single-instance service.
    void serve(DBusApplicationService& service);

    // A later start with no address: the main window on screen and in front, made when there is none.
    void reopen();
    // An address handed to the program: one of the "orivdanth" scheme brings the main window forward and, for a
    // run address, selects that run; anything else does nothing.
    void openURL(const QString& address);
    void handleNotificationResponse(const NotificationResponse& response);

    // Opens the popover at the tray icon (or the pointer) when it is closed, closes it when it is open.
    void togglePopover(const std::optional<QRect>& iconGeometry = std::nullopt);
    // The popover window and its content, made at launch; none before.
    PopoverWindow* popover() const { return m_popover.get(); }
    MenuBarStatusView* popoverContent() const;
    StatusItem* statusItem() const { return m_statusItem.get(); }

private:
    void configureNotifications();
    void installStatusItem();
    void hideAtStartIfAsked();

    KestrovApp& m_app;
    DesktopNotifier& m_notifier;
    Preferences& m_preferences;
    std::function<bool()> m_trayAvailable;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<PopoverWindow> m_popover;
};

} // namespace kestrov
