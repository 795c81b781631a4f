#include "shell/KestrovApp.h"

#include "platform/WindowFitter.h"
#include "secrets/QtKeychainSecretStore.h"
#include "shell/MainWindow.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "ssh/SSHCommandRunner.h"

#include <QApplication>
#include <QPointer>

namespace kestrov {

namespace {

TelemetryStoreParts withStoryHook(TelemetryStoreParts parts, std::function<void(const LabDanthEvent&)> hook)
{
    if (!parts.storyGenerator)
        parts.storyGenerator = std::move(hook);
    return parts;
}

TelemetryStoreParts withMailerHook(TelemetryStoreParts parts, decltype(TelemetryStoreParts::mailer) hook)
{
    if (!parts.mailer)
        parts.mailer = std::move(hook);
    return parts;
}

} // namespace

KestrovApp::KestrovApp(Preferences& preferences,
                       DesktopNotifier& notifier,
                       TelemetryStoreParts parts,
                       std::shared_ptr<SecretStore> secrets,
                       QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_store(preferences,
              notifier,
              withMailerHook(withStoryHook(std::move(parts),
                                           [this](const LabDanthEvent& event) {
                                               if (m_storyGenerator)
                                                   m_storyGenerator->handle(event);
                                           }),
                             [this](const LabDanthEvent& event,
                                    const std::optional<TrainingRun>& run,
                                    const std::optional<ServerConfig>& server) {
                                 if (m_mailer)
                                     m_mailer->handle(event, run, server);
                             }))
    , m_autostart(XdgAutostartEntry::forThisProgram())
    , m_launchAtLogin(m_autostart, preferences)
    , m_secrets(secrets ? std::move(secrets) : std::make_shared<QtKeychainSecretStore>())
    , m_mailer(std::make_unique<LabDanthMailer>(preferences,
                                                LabDanthMailer::Parts{std::make_shared<SSHCommandRunner>(), m_secrets}))
    , m_refresh(QStringLiteral("Refresh Telemetry"))
    , m_popover(QStringLiteral("Open Menubar Status"))
    , m_quit(QStringLiteral("Quit"))
{
    // The store is held weakly: a milestone handled as the program goes down reads nothing of it.
    m_storyGenerator.emplace(
        m_store.labStoryStore(),
        [store = QPointer<TelemetryStore>(&m_store)]() -> std::optional<LabStoryGenerator::Capture> {
            if (!store)
                return std::nullopt;
            return LabStoryGenerator::Capture{store->snapshot(), store->snapshotHistory()};
        });
    QApplication::setQuitOnLastWindowClosed(false);
    m_refresh.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_popover.setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    m_quit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    for (QAction* action : {&m_refresh, &m_popover, &m_quit})
        action->setShortcutContext(Qt::ApplicationShortcut);
    connect(&m_refresh, &QAction::triggered, this, [this] { m_store.refresh(true); });
    connect(&m_popover, &QAction::triggered, this, &KestrovApp::popoverToggleRequested);
    connect(&m_quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

KestrovApp::~KestrovApp()
{
    delete m_window;
}

void KestrovApp::answerCommands(QWidget& window)
{
    window.addActions({&m_refresh, &m_popover, &m_quit});
}

void KestrovApp::showMainWindow()
{
    if (!m_window) {
        m_window = new MainWindow(m_store, m_router, m_preferences, {&m_launchAtLogin, m_secrets});
        m_window->shell()->contentSwitch()->setMailer(m_mailer.get());
        answerCommands(*m_window);
        new WindowFitter(*m_window);
        // Each time the window comes on screen: the refresh loop starts, the first time only.
        connect(m_window, &MainWindow::shown, &m_store, &TelemetryStore::start);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace kestrov
