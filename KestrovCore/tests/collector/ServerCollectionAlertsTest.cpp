// The alerts and lab events of one pass as the collection makes them from a server's bundle.
#include "support/FakeRunner.h"

#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/WaitForResult.h"
#include "json/UUIDText.h"
#include "model/StableID.h"
#include "secrets/InMemorySecretStore.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;

namespace {

const QDateTime passTime = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

// A hot, nearly full GPU, a failing log, two zombies of one parent, a CPU runaway over 1.75 times
// its limit, and the pass's own script, which is just as busy.
const QString bundle = uR"(__KESTROV_SECTION_GPU__
0, NVIDIA A100-SXM4-80GB, 97, 79000, 81920, 88, 352.41, 400.00, [N/A], 1410, 1593, 0, 4, 16, P0
__KESTROV_SECTION_GPU_PROCESSES__
__KESTROV_SECTION_PROCESSES__
 4242     1 ada                              R    98.5  3.1    01:02:03 2097152 python3         /usr/bin/python3 train.py
 7001  7000 ada                              R    99.0  0.0       00:00  3400 bash            bash -lc ... (ps -eo ...,args={pass} --no-headers ...
 5001  5000 bob                              Z     0.0  0.0       03:00     0 worker          [worker] <defunct>
 5002  5000 bob                              Z+    0.0  0.0       03:00     0 worker          [worker] <defunct>
kestrov-pass {pass} 7001
__KESTROV_SECTION_LOG__
Traceback (most recent call last):
RuntimeError: CUDA error
)"_s;

class ServerCollectionAlerts : public ::testing::Test {
protected:
    AppSnapshot collect(const ServerConfig& server) const
    {
        auto runner = std::make_shared<FakeRunner>([](const FakeRunner::Call& call) {
            if (!call.command.contains(u"__KESTROV_SECTION_GPU__"_s))
                return CommandOutput(QString());
            return CommandOutput(QString(bundle).replace(u"{pass}"_s, kestrov::test::passTokenOf(call.command)));
        });
        const CollectionContext context{
            runner, {}, KeychainPasswordStore(std::make_shared<InMemorySecretStore>()), &m_cache, [] {
                return passTime;
            }};
        return waitForResult(RemoteTelemetryCollector(context).collect({server}));
    }

    static ServerConfig server()
    {
        ServerConfig s;
        s.id = StableID::uuid(u"test-server:alerts"_s);
        s.name = u"gpu-a"_s;
        s.host = u"gpu-a.lab.example"_s;
        s.user = u"ada"_s;
        s.wildProcessCPUThreshold = 55;
        s.wildProcessMemoryGBThreshold = 1.5;
        return s;
    }

    mutable PublicIPCache m_cache;
};

const KestrovAlert* titled(const AppSnapshot& snapshot, const QString& title)
{
    for (const KestrovAlert& alert : snapshot.alerts) {
        if (alert.title == title)
            return &alert;
    }
    return nullptr;
}

TEST_F(ServerCollectionAlerts, BundleGivesEveryAlertAndItsEventsThenOneEventPerFlaggedProcess)
{
    const AppSnapshot snapshot = collect(server());

    ASSERT_EQ(snapshot.servers.size(), 1);
    ASSERT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    QStringList titles;
    for (const KestrovAlert& alert : snapshot.alerts) {
        titles << alert.title;
        EXPECT_EQ(alert.serverName, u"gpu-a"_s);
        EXPECT_EQ(alert.timestamp, passTime);
    }
    titles.sort();
    EXPECT_EQ(titles,
              (QStringList{u"GPU temperature high"_s, u"Log signal"_s, u"Process CPU runaway"_s,
                           u"Process memory runaway"_s, u"VRAM pressure"_s, u"Zombie processes detected"_s}));

    const KestrovAlert* hot = titled(snapshot, u"GPU temperature high"_s);
    ASSERT_TRUE(hot);
    EXPECT_EQ(hot->message, u"GPU 0 is at 88 C.");
    const KestrovAlert* vram = titled(snapshot, u"VRAM pressure"_s);
    ASSERT_TRUE(vram);
    EXPECT_EQ(vram->message, u"GPU 0 is using 96 percent of VRAM.");
    const KestrovAlert* log = titled(snapshot, u"Log signal"_s);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->message, u"Exception or traceback detected");
    EXPECT_EQ(log->severity, AlertSeverity::critical) << "the log reads as failed";

    const KestrovAlert* zombies = titled(snapshot, u"Zombie processes detected"_s);
    ASSERT_TRUE(zombies);
    EXPECT_EQ(zombies->message,
              u"2 zombie processes visible on gpu-a: bob pid 5001 worker, bob pid 5002 worker. Check the parent "
              "process or service supervisor."_s);
    EXPECT_EQ(zombies->severity, AlertSeverity::warning);
    EXPECT_EQ(zombies->runName, std::nullopt);
    EXPECT_EQ(zombies->id,
              StableID::uuid(u"alert:"_s + uuidText(server().id)
                             + u":Zombie processes detected:bob pid 5001 worker, bob pid 5002 worker:"_s));
    const KestrovAlert* cpu = titled(snapshot, u"Process CPU runaway"_s);
    ASSERT_TRUE(cpu);
    EXPECT_EQ(cpu->message, u"CPU threshold 55% exceeded: ada pid 4242 98% python3."_s) << "not the pass's script";
    EXPECT_EQ(cpu->severity, AlertSeverity::critical);
    const KestrovAlert* memory = titled(snapshot, u"Process memory runaway"_s);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->message, u"RAM threshold 1 GB exceeded: ada pid 4242 2.0 GB python3."_s);
    EXPECT_EQ(memory->severity, AlertSeverity::warning) << "2.0 is under 1.5 times 1.5";

    // One event per alert, then the three flagged processes in table order.
    ASSERT_EQ(snapshot.labEvents.size(), snapshot.alerts.size() + 3);
    QSet<QString> alertEventIDs;
    for (const KestrovAlert& alert : snapshot.alerts)
        alertEventIDs << u"lab-event:"_s + alert.id.toString(QUuid::WithoutBraces);
    const qsizetype alertEvents = snapshot.alerts.size();
    for (qsizetype i = 0; i < alertEvents; ++i)
        EXPECT_TRUE(alertEventIDs.contains(snapshot.labEvents[i].id)) << snapshot.labEvents[i].id.toStdString();
    QList<qint64> pids;
    for (qsizetype i = alertEvents; i < snapshot.labEvents.size(); ++i)
        pids << snapshot.labEvents[i].processPID.value_or(-1);
    EXPECT_EQ(pids, (QList<qint64>{4242, 5001, 5002}));
    EXPECT_EQ(snapshot.labEvents[alertEvents].title, u"Process CPU runaway");
    EXPECT_EQ(snapshot.labEvents[alertEvents].message, u"ada pid 4242 is using 98% CPU on gpu-a.");
    EXPECT_EQ(snapshot.labEvents[alertEvents + 1].message, u"bob has zombie process pid 5001 (worker) on gpu-a.");
}

TEST_F(ServerCollectionAlerts, WithProcessAlertsOffThePassFlagsNoProcess)
{
    ServerConfig quiet = server();
    quiet.processAnomalyAlertsEnabled = false;
    const AppSnapshot snapshot = collect(quiet);
    for (const KestrovAlert& alert : snapshot.alerts)
        EXPECT_FALSE(alert.title.startsWith(u"Process"_s) || alert.title.startsWith(u"Zombie"_s))
            << alert.title.toStdString();
    EXPECT_EQ(snapshot.alerts.size(), 3);
    EXPECT_EQ(snapshot.labEvents.size(), snapshot.alerts.size());
}

} // namespace
