#pragma once

#include "mail/LabDanthMailer.h"
#include "platform/LaunchAtLogin.h"
#include "platform/XdgAutostartEntry.h"
#include "shell/MainWindow.h"
#include "stage/AppRouter.h"
#include "store/TelemetryStore.h"
#include "story/LabStoryGenerator.h"

#include <QAction>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace kestrov {

class DesktopNotifier;
class Preferences;
class SecretStore;

// The application: the store and the router, made before anything shows and kept for the whole run, the main
// window over them, and the commands every window of the program answers: Ctrl+R refreshes once more, Ctrl+Shift+M
// toggles the menu-bar popover, Ctrl+Q quits. Closing the window does not quit; only the quit command ends the
// program. The login item is the user's XDG autostart entry. Unless the parts bring a story hook of their own, the
// app's lab story generator, over the store, writes a chapter at each milestone, and unless they bring a mailer
// hook, the app's mailer sends each lab event through the server's agent.
class KestrovApp : public QObject {
    Q_OBJECT

public:
    KestrovApp(Preferences& preferences,
               DesktopNotifier& notifier,
               TelemetryStoreParts parts,
               std::shared_ptr<SecretStore> secrets = {},
               QObject* parent = nullptr);
    ~KestrovApp() override;

    TelemetryStore& store() { return m_store; }
    AppRouter& router() { return m_router; }
    LaunchAtLogin& launchAtLogin() { return m_launchAtLogin; }
    // The secret store of the keys the user saves in Settings: the one given, else the desktop's secret service.
    const std::shared_ptr<SecretStore>& secrets() const { return m_secrets; }
    // The lab-event mailer the store's bus feeds (unless the parts bring a mailer hook of their own), which the
    // lab story's digest also sends through.
    LabDanthMailer& mailer() { return *m_mailer; }
    // The main window, made on first use; none before.
    MainWindow* mainWindow() const { return m_window; }

    // Brings the main window on screen and to the front, making it when there is none.
    void showMainWindow();

    // Makes `window` answer the commands below while it is on screen. A hidden window's shortcuts are dead, so
    // every window the program shows on its own, not only the main one, answers them.
    void answerCommands(QWidget& window);

    QAction& refreshAction() { return m_refresh; }
    QAction& popoverAction() { return m_popover; }
    QAction& quitAction() { return m_quit; }

signals:
    // "Open Menubar Status" was asked for.
    void popoverToggleRequested();

private:
    Preferences& m_preferences;
    TelemetryStore m_store;
    std::optional<LabStoryGenerator> m_storyGenerator;
    AppRouter m_router;
    XdgAutostartEntry m_autostart;
    LaunchAtLogin m_launchAtLogin;
    std::shared_ptr<SecretStore> m_secrets;
    std::unique_ptr<LabDanthMailer> m_mailer;
    QAction m_refresh;
    QAction m_popover;
    QAction m_quit;
    QPointer<MainWindow> m_window;
};

} // namespace kestrov
