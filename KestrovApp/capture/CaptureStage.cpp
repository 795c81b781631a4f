#include "CaptureStage.h"

#include "collector/ServerCollectionResult.h"
#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "copilot/ODChatEngine.h"
#include "design/DesignSystem.h"
#include "design/surfaces/ODBackground.h"
#include "sample/SampleData.h"
#include "servers/ConfigLoader.h"
#include "shell/ODShellView.h"
#include "shell/popover/MenuBarStatusView.h"

#include <QApplication>
#include <QDir>

#include <chrono>

namespace kestrov {

namespace {

// The moment every picture shows, and the demo lab's two servers as a user would have listed them.
const QDateTime captureMoment(QDate(2026, 3, 2), QTime(14, 30), Qt::UTC);

ServerConfig server(const QString& name, const QString& host, const QString& user)
{
    ServerConfig server;
    server.id = QUuid::createUuidV5(QUuid(), name);
    server.name = name;
    server.host = host;
    server.user = user;
    return server;
}

QList<ServerConfig> demoServers()
{
    return {server(QStringLiteral("gpu-lab-a"), QStringLiteral("192.0.2.42"), QStringLiteral("nerith")),
            server(QStringLiteral("gpu-lab-b"), QStringLiteral("192.0.2.51"), QStringLiteral("nerith"))};
}

// Names as long as people give them, and more alerts than fit a small badge.
QList<ServerConfig> longNamedServers()
{
    return {server(QStringLiteral("gpu-lab-a100-eighty-gigabyte-partition-west-wing"), QStringLiteral("192.0.2.42"),
                   QStringLiteral("maximiliana.vandenberghe-oyelaran"))};
}

// A server on a port nothing listens on: every pass ends as the collector ends a refused connection.
ServerConfig deadServer()
{
    return server(QStringLiteral("dead-box"), QStringLiteral("127.0.0.1"), QStringLiteral("nerith"));
}

// The pass's entry for the dead server, first, as the first configured server; `alone`, the demo lab's servers and
// all they reported leave the snapshot, so nothing of it was read.
void addDeadServer(AppSnapshot& snapshot, bool alone)
{
    const ServerCollectionResult failed = ServerCollectionResult::failure(
        deadServer(), QStringLiteral("ssh: connect to host 127.0.0.1 port 9: Connection refused"), snapshot.timestamp);
    if (alone) {
        AppSnapshot unread;
        unread.timestamp = snapshot.timestamp;
        snapshot = unread;
    }
    snapshot.servers.prepend(failed.summary);
    snapshot.alerts = failed.alerts + snapshot.alerts;
    snapshot.labEvents = failed.labEvents + snapshot.labEvents;
}

// The screens show the viewer's share of the lab, and the demo lab's alerts name no one: one about the
// pictures' own account gives the sidebar and the alert views something of theirs to show.
void addViewersAlert(AppSnapshot& snapshot)
{
    KestrovAlert alert = snapshot.alerts.value(0);
    alert.id = QUuid::createUuidV5(alert.id, QStringLiteral("nerith"));
    alert.severity = AlertSeverity::warning;
    alert.title = QStringLiteral("Notebook of nerith holding GPU memory");
    snapshot.alerts.prepend(alert);
}

// The alerts name the long-named account, since the sidebar counts only what that user may see.
void addManyAlerts(AppSnapshot& snapshot)
{
    KestrovAlert first = snapshot.alerts.value(0);
    first.title = QStringLiteral("Job of maximiliana.vandenberghe-oyelaran stalled");
    for (int i = 0; i < 128; ++i) {
        KestrovAlert alert = first;
        alert.id = QUuid::createUuidV5(first.id, QString::number(i));
        snapshot.alerts.append(alert);
    }
}

// A busy afternoon for the long-named account, which sees its own share only: every demo process is its, an inbound
// burst from a public address and a stalled job are about it, and its command is longer than a row.
void addBusyAccount(AppSnapshot& snapshot)
{
    const QString account = QStringLiteral("maximiliana.vandenberghe-oyelaran");
    for (ProcessStat& process : snapshot.processes)
        process.owner = account;
    if (!snapshot.processes.isEmpty())
        snapshot.processes.first().command
            = QStringLiteral("python -m torch.distributed.run --nproc_per_node=4 train_diffusion.py "
                             "--config configs/very/long/path/to/the/experiment.yaml --resume");
    KestrovAlert burst = snapshot.alerts.value(0);
    burst.id = QUuid::createUuidV5(burst.id, QStringLiteral("burst"));
    burst.severity = AlertSeverity::critical;
    burst.title = QStringLiteral("SSH password burst on ") + account;
    burst.message = QStringLiteral("412 failed logins from 203.0.113.7:51234 in the last ten minutes, still going; "
                                   "the address is not in the lab's allow list.");
    KestrovAlert stalled = burst;
    stalled.id = QUuid::createUuidV5(burst.id, QStringLiteral("stalled"));
    stalled.severity = AlertSeverity::warning;
    stalled.title = QStringLiteral("Job of ") + account + QStringLiteral(" stalled");
    stalled.message = QStringLiteral("No log line for 25 minutes while the GPU stays at 100 %.");
    snapshot.alerts.prepend(stalled);
    snapshot.alerts.prepend(burst);
}

void chainRefreshes(TelemetryStore& store, int left, AnswerOnce<bool> done, bool allPublished = true)
{
    if (left == 0) {
        done.answer(allPublished);
        return;
    }
    chain(store.refresh(false)).then(&store, [&store, left, done, allPublished](bool published) {
        chainRefreshes(store, left - 1, done, allPublished && published);
    });
}

} // namespace

QDateTime CaptureStage::moment()
{
    return captureMoment;
}

CaptureStage::CaptureStage(QSize windowSize, const QString& themeID)
    : m_size(windowSize)
    , m_preferences(m_scratch.filePath(QStringLiteral("preferences.conf")))
    , m_secrets(std::make_shared<InMemorySecretStore>())
    , m_autostart(m_scratch.filePath(QStringLiteral("autostart")), {QStringLiteral("/usr/bin/kestrov")})
    , m_launchAtLogin(m_autostart, m_preferences)
{
    m_preferences.setReduceMotion(true);
    if (!themeID.isEmpty())
        m_preferences.setThemeID(themeID);
    // The type faces and the accent are in place before the first widget exists.
    startDesignSystem(m_preferences);
    m_desktopPalette = QApplication::palette();
    m_store = makeStore(m_scratch.filePath(QStringLiteral("demo")), demoServers(), addViewersAlert);
    m_window = makeWindow(*m_store);
}

CaptureStage::~CaptureStage() = default;

std::unique_ptr<TelemetryStore> CaptureStage::makeStore(const QString& folder,
                                                        const QList<ServerConfig>& servers,
                                                        std::function<void(AppSnapshot&)> adjust)
{
    QDir().mkpath(folder);
    TelemetryStoreParts parts;
    parts.serversPath = QDir(folder).filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = QDir(folder).filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = QDir(folder).filePath(QStringLiteral("lab-story.jsonl"));
    if (!servers.isEmpty())
        ConfigLoader::save(servers, parts.serversPath);
    parts.passwords = KeychainPasswordStore(m_secrets);
    parts.localUserName = QStringLiteral("nerith");
    parts.clock = [] { return captureMoment; };
    parts.monotonic = [] { return std::chrono::milliseconds(0); };
    parts.collect = [this, adjust = std::move(adjust)](const QList<ServerConfig>&) {
        AppSnapshot snapshot = SampleData::snapshot(m_tick++, [] { return captureMoment; });
        if (adjust)
            adjust(snapshot);
        AnswerOnce<AppSnapshot> answer;
        answer.answer(std::move(snapshot));
        return answer.future();
    };
    return std::make_unique<TelemetryStore>(m_preferences, m_notifier, std::move(parts));
}

std::unique_ptr<MainWindow> CaptureStage::makeWindow(TelemetryStore& store)
{
    auto window = std::make_unique<MainWindow>(store, m_router, m_preferences,
                                               ODSettingsServices{&m_launchAtLogin, m_secrets, m_chatRunner}, m_runner);
    window->resize(m_size);
    window->shell()->backdrop()->setClock([] { return captureMoment; });
    return window;
}

QFuture<bool> CaptureStage::warmUp()
{
    AnswerOnce<bool> done;
    chainRefreshes(*m_store, historySamples, done);
    return done.future();
}

TelemetryStore& CaptureStage::emptyStore()
{
    if (!m_emptyStore) {
        m_emptyStore = makeStore(m_scratch.filePath(QStringLiteral("empty")), {});
        // Its first refresh gives the store's own message for a missing server list.
        m_emptyStore->refresh(false);
    }
    return *m_emptyStore;
}

TelemetryStore& CaptureStage::busyStore()
{
    if (!m_busyStore) {
        m_busyStore = makeStore(m_scratch.filePath(QStringLiteral("busy")), longNamedServers(), addBusyAccount);
        m_busyStore->refresh(false);
    }
    return *m_busyStore;
}

MainWindow& CaptureStage::windowWithoutServers()
{
    if (!m_emptyWindow)
        m_emptyWindow = makeWindow(emptyStore());
    return *m_emptyWindow;
}

MainWindow& CaptureStage::windowWithLongNames()
{
    if (!m_longNamesWindow) {
        m_longNamesStore
            = makeStore(m_scratch.filePath(QStringLiteral("long-names")), longNamedServers(), addManyAlerts);
        m_longNamesWindow = makeWindow(*m_longNamesStore);
        m_longNamesStore->refresh(false);
    }
    return *m_longNamesWindow;
}

MainWindow& CaptureStage::windowWithDeadServer(bool alone)
{
    std::unique_ptr<MainWindow>& window = m_deadServerWindows[alone ? 1 : 0];
    if (!window) {
        std::unique_ptr<TelemetryStore>& store = m_deadServerStores[alone ? 1 : 0];
        QList<ServerConfig> servers{deadServer()};
        if (!alone)
            servers += demoServers();
        store = makeStore(m_scratch.filePath(alone ? QStringLiteral("dead-alone") : QStringLiteral("dead-beside")),
                          servers, [alone](AppSnapshot& snapshot) { addDeadServer(snapshot, alone); });
        window = makeWindow(*store);
        store->refresh(false);
    }
    return *window;
}

PopoverWindow& CaptureStage::popover(PopoverLab lab)
{
    std::unique_ptr<PopoverWindow>& window = m_popovers[std::size_t(lab)];
    if (!window) {
        TelemetryStore& store = lab == PopoverLab::busy ? busyStore()
            : lab == PopoverLab::empty                  ? emptyStore()
                                                        : *m_store;
        window = std::make_unique<PopoverWindow>();
        window->setContent(new MenuBarStatusView(store, m_router, {[] {}, [] {}, [] {}, {}}, moment));
    }
    return *window;
}

void CaptureStage::reset()
{
    QApplication::setPalette(m_desktopPalette);
    m_window->shell()->setCopilotOpen(false);
    m_window->shell()->copilot().reset();
    m_chatRunner->next.reset();
    m_window->resize(m_size);
    m_window->shell()->navigate(AppSection::dashboard);
}

} // namespace kestrov
