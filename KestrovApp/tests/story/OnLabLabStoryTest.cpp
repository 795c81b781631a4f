// Against the test lab: a collection pass over the lab's stand-in agent, with a threshold of one byte, is a
// milestone, and the story generator writes its chapter with the lab's stand-in claude as the AI tool. The chapter
// describes the pass that reached the milestone: the first pass of a store that has seen nothing before it.
#include "QtPrinting.h"
#include "TestPaths.h"

#include "LabEnvironment.h"

#include "ai/AIInvoker.h"
#include "collector/RemoteTelemetryCollector.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "ssh/SSHCommandRunner.h"
#include "store/TelemetryStore.h"
#include "story/LabStoryGenerator.h"

#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::ScopedEnvironmentVariable;

TEST(OnLabLabStory, AMilestoneOfTheLabServerBecomesAChapterWithItsRuns)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    KESTROV_LAB_VALUE_OR_SKIP(agentSocket, "KESTROV_LAB_AGENT_SOCKET");
    KESTROV_LAB_VALUE_OR_SKIP(agentPort, "KESTROV_LAB_AGENT_PORT");
    QTemporaryDir dir;
    auto servers = ConfigLoader::load(serversJson);
    ASSERT_TRUE(servers && servers->size() == 1);
    ServerConfig& lab = servers->first();
    lab.agentEnabled = true;
    lab.agentUnixSocket = agentSocket;
    lab.agentPort = agentPort.toLongLong();
    ASSERT_TRUE(ConfigLoader::save(*servers, dir.filePath(u"servers.json"_s)));

    // The stand-in claude, found only in a folder of the test's own.
    const QString tools = dir.filePath(u"tools"_s) + u'/';
    ASSERT_TRUE(QDir().mkpath(tools));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/standins/claude"), tools + u"claude"_s));
    ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", std::nullopt);
    ScopedEnvironmentVariable answer("KESTROV_CLAUDE_ANSWER", QByteArray("The lab ran one pass."));

    Preferences preferences(dir.filePath(u"preferences.conf"_s));
    preferences.setValue(QLatin1StringView(PreferenceKey::labStoryThresholdBytes), 1);
    InMemoryDesktopNotifier notifier;
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    PublicIPCache addresses;
    RetentionAppendMemory retention;

    std::function<void(const LabDanthEvent&)> story;
    TelemetryStoreParts parts;
    CollectionContext context{std::make_shared<SSHCommandRunner>(passwords), {}, passwords, &addresses};
    context.retentionMemory = &retention;
    // The public-address lookup goes to a loopback port where nothing listens.
    context.sshAccess.publicAddressEndpoint = u"http://127.0.0.1:9/"_s;
    parts.collector = RemoteTelemetryCollector(context);
    parts.passwords = passwords;
    parts.serversPath = dir.filePath(u"servers.json"_s);
    parts.snapshotCachePath = dir.filePath(u"latest.json"_s);
    parts.labStoryPath = dir.filePath(u"lab-story.jsonl"_s);
    parts.storyGenerator = [&](const LabDanthEvent& event) { story(event); };
    TelemetryStore store(preferences, notifier, std::move(parts));
    LabStoryGenerator generator(
        store.labStoryStore(),
        [held = QPointer<TelemetryStore>(&store)]() -> std::optional<LabStoryGenerator::Capture> {
            if (!held)
                return std::nullopt;
            return LabStoryGenerator::Capture{held->snapshot(), held->snapshotHistory()};
        },
        [tools](const QString& prompt) { return AIInvoker::invoke(prompt, {tools}); });
    story = [&](const LabDanthEvent& event) { generator.handle(event); };

    ASSERT_TRUE(store.snapshot().runs.isEmpty()) << "a store with no cached snapshot";
    const QFuture<bool> pass = store.refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pass.isFinished(); }, 120000));
    ASSERT_EQ(store.snapshot().servers.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.labStoryStore().entries().isEmpty(); }, 30000));

    QList<QUuid> runIDs;
    for (const TrainingRun& run : store.snapshot().runs) {
        if (run.serverName == lab.name)
            runIDs << run.id;
    }
    EXPECT_FALSE(runIDs.isEmpty()) << "the lab's agent reports runs";
    const QList<LabStoryEntry> written = LabStoryStore::loadEntries(dir.filePath(u"lab-story.jsonl"_s), 10);
    ASSERT_EQ(written.size(), 1);
    const LabStoryEntry& chapter = written.first();
    EXPECT_EQ(chapter.serverName, u"kestrov-lab"_s);
    EXPECT_EQ(chapter.serverName, lab.name);
    EXPECT_EQ(chapter.runIDs, runIDs);
    EXPECT_EQ(chapter.narrative, u"The lab ran one pass."_s);
    EXPECT_EQ(chapter.aiSource, u"claude-or-gemini"_s);
    EXPECT_TRUE(chapter.title.startsWith(u"Lab snapshot · "_s)) << chapter.title.toStdString();
    EXPECT_TRUE(chapter.title.endsWith(u" MB · kestrov-lab"_s)) << chapter.title.toStdString();
    EXPECT_EQ(store.labStoryStore().entries().size(), 1);
}
