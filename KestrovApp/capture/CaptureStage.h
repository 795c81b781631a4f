#pragma once

#include "CaptureChatRunner.h"
#include "CaptureRunner.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "platform/LaunchAtLogin.h"
#include "platform/PopoverWindow.h"
#include "platform/XdgAutostartEntry.h"
#include "secrets/InMemorySecretStore.h"
#include "shell/MainWindow.h"
#include "stage/AppRouter.h"
#include "store/TelemetryStore.h"

#include <QFuture>
#include <QPalette>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>

namespace kestrov {

// The world the captures are taken in: a store fed with the demo lab's moving snapshot (two servers, no SSH),
// a full-size main window over it, scratch preferences with motion reduced and fixed clocks, so that each picture
// shows the same moment every run. Nothing of the user's own files is read or written.
class CaptureStage {
public:
    static constexpr int historySamples = 48;
    // The moment every clock of the pictures reads.
    static QDateTime moment();

    CaptureStage(QSize windowSize, const QString& themeID);
    ~CaptureStage();

    // Fills the history with demo snapshots, one refresh after the other; the future ends after the last, true when
    // each was published.
    QFuture<bool> warmUp();

    TelemetryStore& store() { return *m_store; }
    AppRouter& router() { return m_router; }
    Preferences& preferences() { return m_preferences; }
    MainWindow& window() { return *m_window; }
    // The runner the main windows' screens send their own commands to: answered here, never sent anywhere.
    std::shared_ptr<const TelemetryCommandRunning> runner() const { return m_runner; }
    // The runner the main window's copilot asks through: answered here, never sent anywhere.
    CaptureChatRunner& chatRunner() { return *m_chatRunner; }
    // A second main window over a store without any server (the first-run picture); made on first use.
    MainWindow& windowWithoutServers();
    // A main window over a server and an account with long names, whose snapshots carry many alerts; made on first
    // use.
    MainWindow& windowWithLongNames();
    // A main window whose first server, "dead-box", refuses every pass as a closed port does; beside the demo lab's
    // two servers (`alone` false) or by itself, so that no server is read at all. Made on first use.
    MainWindow& windowWithDeadServer(bool alone);

    // The labs the tray's popover is pictured over: the stage's demo lab; the demo lab with an alert naming a
    // public address (a triage banner) and a long-named account; a lab without any server.
    enum class PopoverLab { demo, busy, empty };
    // The tray's popover over that lab's store, its buttons answering nothing; made on first use.
    PopoverWindow& popover(PopoverLab lab = PopoverLab::demo);

    // A store without any server, whose snapshot is empty; made on first use.
    TelemetryStore& storeWithoutServers() { return emptyStore(); }

    // Puts the main window back as it opens: the dashboard, the copilot closed, the desktop's own colours.
    void reset();

private:
    std::unique_ptr<TelemetryStore>
    makeStore(const QString& folder, const QList<ServerConfig>& servers, std::function<void(AppSnapshot&)> adjust = {});
    std::unique_ptr<MainWindow> makeWindow(TelemetryStore& store);
    TelemetryStore& emptyStore();
    TelemetryStore& busyStore();

    QSize m_size;
    QTemporaryDir m_scratch;
    Preferences m_preferences;
    InMemoryDesktopNotifier m_notifier;
    std::shared_ptr<InMemorySecretStore> m_secrets;
    std::shared_ptr<CaptureRunner> m_runner = std::make_shared<CaptureRunner>();
    std::shared_ptr<CaptureChatRunner> m_chatRunner = std::make_shared<CaptureChatRunner>();
    XdgAutostartEntry m_autostart;
    LaunchAtLogin m_launchAtLogin;
    qint64 m_tick = 0;
    AppRouter m_router;
    std::unique_ptr<TelemetryStore> m_store;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TelemetryStore> m_emptyStore;
    std::unique_ptr<MainWindow> m_emptyWindow;
    std::unique_ptr<TelemetryStore> m_longNamesStore;
    std::unique_ptr<MainWindow> m_longNamesWindow;
    std::array<std::unique_ptr<TelemetryStore>, 2> m_deadServerStores;
    std::array<std::unique_ptr<MainWindow>, 2> m_deadServerWindows;
    std::unique_ptr<TelemetryStore> m_busyStore;
    std::array<std::unique_ptr<PopoverWindow>, 3> m_popovers;
    QPalette m_desktopPalette;
};

} // namespace kestrov
