// The servers screen against the test lab: a real collection pass over the lab's server list, and each card's
// connection test over the lab's sshd.
#include "LabEnvironment.h"
#include "QtPrinting.h"
#include "admin/ServerEditWorld.h"

#include "design/controls/ODButton.h"
#include "screens/admin/ODServerCard.h"
#include "screens/admin/ODServersModule.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "ssh/SSHCommandRunner.h"
#include "support/LabCollection.h"

#include <QLabel>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

constexpr int labWait = 120000;

TEST(OnLabServersScreen, TheLabServersCardReadsConnectedAndItsTestConnectsWhileAClosedPortFails)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    const QList<ServerConfig> lab = ConfigLoader::load(serversJson).value_or(QList<ServerConfig>{});
    ASSERT_EQ(lab.size(), 1);
    // A port nothing listens on: taken, then given back.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    ServerConfig closed = lab[0];
    closed.id = QUuid::createUuid();
    closed.name = u"closed-port"_s;
    closed.port = probe.serverPort();
    closed.connectTimeoutSeconds = 5;
    probe.close();

    test::ServerEditWorld world;
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    const test::LabCollection collection(passwords);
    world.passwords = passwords;
    ASSERT_TRUE(ConfigLoader::save({lab[0], closed}, world.serversPath()));
    TelemetryStoreParts parts;
    parts.collect = collection.collect();
    parts.passwords = passwords;
    parts.serversPath = world.serversPath();
    parts.snapshotCachePath = world.dir.filePath(u"latest.json"_s);
    parts.labStoryPath = world.dir.filePath(u"lab-story.jsonl"_s);
    world.telemetry = std::make_unique<TelemetryStore>(world.preferences, world.notifier, std::move(parts));
    const SSHCommandRunner runner(passwords);
    ODServersModule screen({world.store(), world.preferences, [](AppSection) {}},
                           [runner](const ServerConfig& server, const std::optional<QString>& password) {
                               return runner.testConnectionAsync(server, password);
                           });
    screen.resize(1100, 900);
    screen.show();

    const QFuture<bool> refreshed = world.store().refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, labWait));
    ASSERT_EQ(screen.cards().size(), 2);
    ODServerCard* labCard = screen.cards()[0];
    ODServerCard* closedCard = screen.cards()[1];
    const QList<ServerSummary> summaries = world.store().visibleSnapshot().servers;
    const auto labSummary = std::ranges::find(summaries, lab[0].name, &ServerSummary::name);
    ASSERT_NE(labSummary, summaries.end());
    const qsizetype gpus = labSummary->gpus.size();
    EXPECT_GT(gpus, 0);
    EXPECT_EQ(labCard->findChild<QLabel*>(u"server-card-state"_s)->text(), u"Connected"_s);
    EXPECT_EQ(labCard->figures().rows.value(2).value, QString::number(gpus) + (gpus == 1 ? u" GPU"_s : u" GPUs"_s));

    labCard->findChild<ODButton*>(u"server-card-test"_s)->click();
    closedCard->findChild<ODButton*>(u"server-card-test"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return labCard->testState() != ServerCardTest::testing
                && closedCard->testState() != ServerCardTest::testing;
        },
        labWait));
    EXPECT_EQ(labCard->findChild<ODButton*>(u"server-card-test"_s)->text(), u"connected"_s);
    EXPECT_EQ(closedCard->findChild<ODButton*>(u"server-card-test"_s)->text(), u"failed \u2014 retry"_s);
}

} // namespace
} // namespace kestrov
