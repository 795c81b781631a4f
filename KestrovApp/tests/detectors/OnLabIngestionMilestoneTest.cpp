// Against the test lab: one collection pass reads the lab's stand-in telemetry agent, the collector's
// ingestion hook hands the export's size to the store's tracker, and with a tiny threshold that one
// export is a milestone the lab story is told about.
#include "QtPrinting.h"

#include "LabEnvironment.h"

#include "collector/RemoteTelemetryCollector.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "ssh/SSHCommandRunner.h"
#include "store/TelemetryStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

TEST(OnLabIngestionMilestone, AnAgentExportOverTheThresholdIsAMilestone)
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

    Preferences preferences(dir.filePath(u"preferences.conf"_s));
    preferences.setValue(QLatin1StringView(PreferenceKey::labStoryThresholdBytes), 1);
    InMemoryDesktopNotifier notifier;
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    PublicIPCache addresses;
    RetentionAppendMemory retention;
    QList<LabDanthEvent> milestones;

    TelemetryStoreParts parts;
    // Without a hook of its own, the collector gets the store's.
    CollectionContext context{std::make_shared<SSHCommandRunner>(passwords), {}, passwords, &addresses};
    context.retentionMemory = &retention;
    // The public-address lookup goes to a loopback port where nothing listens.
    context.sshAccess.publicAddressEndpoint = u"http://127.0.0.1:9/"_s;
    parts.collector = RemoteTelemetryCollector(context);
    parts.passwords = passwords;
    parts.serversPath = dir.filePath(u"servers.json"_s);
    parts.snapshotCachePath = dir.filePath(u"latest.json"_s);
    parts.labStoryPath = dir.filePath(u"lab-story.jsonl"_s);
    parts.storyGenerator = [&](const LabDanthEvent& event) {
        if (event.kind == LabDanthEventKind::snapshotMilestone)
            milestones << event;
    };
    TelemetryStore store(preferences, notifier, std::move(parts));

    const QFuture<bool> refreshed = store.refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 120000));
    ASSERT_EQ(store.snapshot().servers.size(), 1);
    EXPECT_EQ(store.snapshot().servers.first().state, ServerConnectionState::connected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !milestones.isEmpty(); }, 5000)) << "the export was a milestone";
    const LabDanthEvent& milestone = milestones.first();
    EXPECT_EQ(milestone.title, u"Lab snapshot \u00B7 "_s + lab.name);
    EXPECT_EQ(milestone.context.value(u"milestoneIndex"_s), LabDanthEventValue::fromInt(1));
    const LabDanthEventValue coveredValue = milestone.context.value(u"bytesCoveredMB"_s);
    const double* covered = coveredValue.as<double>();
    ASSERT_TRUE(covered);
    EXPECT_GT(*covered, 0.0);
    EXPECT_EQ(milestone.context.value(u"bytesTotalMB"_s), milestone.context.value(u"bytesCoveredMB"_s));
    EXPECT_TRUE(milestone.summary.endsWith(u" MB ingested."_s)) << milestone.summary.toStdString();
}
