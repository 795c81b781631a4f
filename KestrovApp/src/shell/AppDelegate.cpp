#include "shell/AppDelegate.h"

#include "design/settings/Preferences.h"
#include "log/Log.h"
#include "platform/DBusApplicationService.h"
#include "platform/DesktopNotifier.h"
#include "platform/OrivDanthURL.h"
#include "platform/PopoverWindow.h"
#include "platform/StatusItem.h"
#include "platform/TerminalSSHLauncher.h"
#include "shell/KestrovApp.h"
#include "shell/NotificationCommands.h"
#include "shell/popover/MenuBarStatusView.h"
#include "store/LabDanthNotificationCategories.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace kestrov {

namespace {

const LogComponent log(logPlatform, "AppDelegate");

// How long after launch the window is hidden when the program starts in the tray only.
constexpr std::chrono::milliseconds launchHidingDelay{250};

} // namespace

AppDelegate::AppDelegate(KestrovApp& app,
                         DesktopNotifier& notifier,
                         Preferences& preferences,
                         std::function<bool()> trayAvailable,
                         QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_notifier(notifier)
    , m_preferences(preferences)
    , m_trayAvailable(std::move(trayAvailable))
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launch(const QStringList& addresses)
{
    configureNotifications();
    installStatusItem();
    m_app.showMainWindow();
    hideAtStartIfAsked();
    for (const QString& address : addresses)
        openURL(address);
}

void AppDelegate::serve(DBusApplicationService& service)
{
    connect(&service, &DBusApplicationService::activateRequested, this, &AppDelegate::reopen);
    connect(&service, &DBusApplicationService::openRequested, this, [this](const QStringList& addresses) {
        for (const QString& address : addresses)
            openURL(address);
    });
}

void AppDelegate::configureNotifications()
{
    m_notifier.setCategories(LabDanthNotificationCategories::all());
    // Answered on a later turn of the event loop, after the notifier has finished with the server's signal.
    connect(&m_notifier, &DesktopNotifier::responseReceived, this, &AppDelegate::handleNotificationResponse,
            Qt::QueuedConnection);
}

void AppDelegate::installStatusItem()
{
    m_popover = std::make_unique<PopoverWindow>();
    // The popover is often the only window on screen: it closes itself on Ctrl+Shift+M and quits on Ctrl+Q.
    m_app.answerCommands(*m_popover);
    m_popover->setContent(new MenuBarStatusView(
        m_app.store(), m_app.router(),
        {.openMainWindow = [this] { m_app.showMainWindow(); },
         .dismiss = [this] { m_popover->dismiss(); },
         .quit = [this] { m_app.quitAction().trigger(); },
         // A failure beeps and is logged by the launcher itself.
         .openTerminal = [](const ServerConfig& server) { (void)TerminalSSHLauncher().open(server); }}));
    m_statusItem = std::make_unique<StatusItem>();
    connect(m_statusItem.get(), &StatusItem::toggleRequested, this, &AppDelegate::togglePopover);
    connect(&m_app, &KestrovApp::popoverToggleRequested, this, [this] { togglePopover(); });
    m_statusItem->show();
}

void AppDelegate::togglePopover(const std::optional<QRect>& iconGeometry)
{
    if (m_popover)
        m_popover->toggle(iconGeometry);
}

MenuBarStatusView* AppDelegate::popoverContent() const
{
    return m_popover ? qobject_cast<MenuBarStatusView*>(m_popover->content()) : nullptr;
}

void AppDelegate::hideAtStartIfAsked()
{
    if (!m_preferences.menubarOnlyAtStartup())
        return;
    if (!m_trayAvailable || !m_trayAvailable()) {
        // Hidden with no tray icon, the program would run with no way back to it but another start.
        log.warning() << "the desktop shows no tray icon, so the window stays on screen although"
                      << PreferenceKey::menubarOnlyAtStartup << "is set";
        return;
    }
    QTimer::singleShot(launchHidingDelay, this, [this] {
        if (MainWindow* window = m_app.mainWindow())
            window->hide();
    });
}

void AppDelegate::reopen()
{
    m_app.showMainWindow();
}

void AppDelegate::openURL(const QString& address)
{
    const std::optional<OrivDanthURL> url = OrivDanthURL::parse(address);
    if (!url)
        return;
    m_app.showMainWindow();
    if (url->runID)
        m_app.store().setSelectedRunID(url->runID);
}

void AppDelegate::handleNotificationResponse(const NotificationResponse& response)
{
    const QString& action = response.actionIdentifier;
    if (action == LabDanthNotificationCategories::copySSHAction()) {
        if (const std::optional<QString> command = NotificationCommands::ssh(response.userInfo))
            QGuiApplication::clipboard()->setText(*command);
    } else if (action == LabDanthNotificationCategories::copyProcessAction()) {
        if (const std::optional<QString> command = NotificationCommands::processCheck(response.userInfo))
            QGuiApplication::clipboard()->setText(*command);
    } else {
        // "Open ORIV Danth" or a click on the notification; a closed window opens again, as a later start does.
        m_app.showMainWindow();
    }
}

} // namespace kestrov
