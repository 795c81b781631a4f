#include "CaptureStage.h"

#include "concurrent/AnswerOnce.h"
#include "design/DesignSystem.h"
#include "design/surfaces/ODBackground.h"
#include "sample/SampleData.h"
#include "servers/ConfigLoader.h"
#include "shell/ODShellView.h"

#include <QDir>

#include <chrono>

namespace kestrov {

namespace {

// The moment every picture shows, and the demo lab's two servers as a user would have listed them.
const QDateTime captureMoment(QDate(2026, 3, 2), QTime(14, 30), Qt::UTC);

QList<ServerConfig> demoServers()
{
    QList<ServerConfig> servers;
    for (const auto& [name, host] : {std::pair{"gpu-lab-a", "192.0.2.42"}, std::pair{"gpu-lab-b", "192.0.2.51"}}) {
        ServerConfig server;
        server.id = QUuid::createUuidV5(QUuid(), QString::fromLatin1(name));
        server.name = QString::fromLatin1(name);
        server.host = QString::fromLatin1(host);
        server.user = QStringLiteral("nerith");
        servers.append(server);
    }
    return servers;
}

void chainRefreshes(TelemetryStore& store, int left, AnswerOnce<bool> done, bool allPublished = true)
{
    if (left == 0) {
        done.answer(allPublished);
        return;
    }
    store.refresh(false).then(&store, [&store, left, done, allPublished](bool published) {
        chainRefreshes(store, left - 1, done, allPublished && published);
    });
}

} // namespace

CaptureStage::CaptureStage(QSize windowSize, const QString& themeID)
    : m_size(windowSize)
    , m_preferences(m_scratch.filePath(QStringLiteral("preferences.conf")))
    , m_secrets(std::make_shared<InMemorySecretStore>())
{
    m_preferences.setReduceMotion(true);
    if (!themeID.isEmpty())
        m_preferences.setThemeID(themeID);
    // The type faces and the accent are in place before the first widget exists.
    startDesignSystem(m_preferences);
    m_store = makeStore(m_scratch.filePath(QStringLiteral("demo")), true);
    m_window = std::make_unique<MainWindow>(*m_store, m_router, m_preferences);
    m_window->resize(m_size);
    m_window->shell()->backdrop()->setClock([] { return captureMoment; });
}

CaptureStage::~CaptureStage() = default;

std::unique_ptr<TelemetryStore> CaptureStage::makeStore(const QString& folder, bool withServers)
{
    QDir().mkpath(folder);
    TelemetryStoreParts parts;
    parts.serversPath = QDir(folder).filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = QDir(folder).filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = QDir(folder).filePath(QStringLiteral("lab-story.jsonl"));
    if (withServers)
        ConfigLoader::save(demoServers(), parts.serversPath);
    parts.passwords = KeychainPasswordStore(m_secrets);
    parts.localUserName = QStringLiteral("nerith");
    parts.clock = [] { return captureMoment; };
    parts.monotonic = [] { return std::chrono::milliseconds(0); };
    parts.collect = [this](const QList<ServerConfig>&) {
        AnswerOnce<AppSnapshot> answer;
        answer.answer(SampleData::snapshot(m_tick++, [] { return captureMoment; }));
        return answer.future();
    };
    return std::make_unique<TelemetryStore>(m_preferences, m_notifier, std::move(parts));
}

QFuture<bool> CaptureStage::warmUp()
{
    AnswerOnce<bool> done;
    chainRefreshes(*m_store, historySamples, done);
    return done.future();
}

MainWindow& CaptureStage::windowWithoutServers()
{
    if (!m_emptyWindow) {
        m_emptyStore = makeStore(m_scratch.filePath(QStringLiteral("empty")), false);
        m_emptyWindow = std::make_unique<MainWindow>(*m_emptyStore, m_router, m_preferences);
        m_emptyWindow->resize(m_size);
        m_emptyWindow->shell()->backdrop()->setClock([] { return captureMoment; });
        // Its first refresh gives the store's own message for a missing server list.
        m_emptyStore->refresh(false);
    }
    return *m_emptyWindow;
}

void CaptureStage::reset()
{
    m_window->shell()->setCopilotOpen(false);
    m_window->shell()->navigate(AppSection::dashboard);
}

} // namespace kestrov
