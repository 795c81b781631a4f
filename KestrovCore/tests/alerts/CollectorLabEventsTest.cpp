// The collector's own lab events: one per alert, then one per flagged process, with stable ids.
#include "support/AlertTestSupport.h"

#include "alerts/CollectorLabEvents.h"
#include "alerts/ThresholdAlerts.h"
#include "model/StableID.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

QList<LabEvent>
eventsFor(const ServerConfig& server, const QList<ProcessStat>& processes, const QList<KestrovAlert>& alerts = {})
{
    return CollectorLabEvents::makeLabEvents(server, alerts, processes, alertTime().addSecs(5));
}

QString processEventID(const ProcessStat& process)
{
    const QString key = u"lab-event:"_s + QString::fromLatin1(alertServerIDText) + u":process:"_s + process.executable
        + u':' + QString::number(process.pid) + u':' + process.command;
    return u"lab-event:"_s + StableID::uuid(key).toString(QUuid::WithoutBraces).toLower();
}

KestrovAlert alertTitled(const QString& title)
{
    return KestrovAlert{QUuid(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s),
                        AlertSeverity::critical,
                        title,
                        u"message"_s,
                        u"other-name"_s,
                        u"run"_s,
                        alertTime()};
}

struct CategoryCase {
    const char* title;
    const char* category;
};

void PrintTo(const CategoryCase& c, std::ostream* out)
{
    *out << c.title;
}

class CollectorLabEventsCategory : public ::testing::TestWithParam<CategoryCase> { };

TEST_P(CollectorLabEventsCategory, FirstMatchingWordOfTheTitleInAnyCase)
{
    EXPECT_EQ(CollectorLabEvents::labEventCategory(alertTitled(QString::fromUtf8(GetParam().title))),
              QString::fromUtf8(GetParam().category));
}

INSTANTIATE_TEST_SUITE_P(Table,
                         CollectorLabEventsCategory,
                         ::testing::Values(CategoryCase{"Log signal", "training"},
                                           CategoryCase{"GPU temperature high", "gpu"},
                                           CategoryCase{"VRAM pressure", "gpu"},
                                           CategoryCase{"Zombie processes detected", "process"},
                                           CategoryCase{"Process CPU runaway", "process"},
                                           CategoryCase{"Process memory runaway", "process"},
                                           CategoryCase{"SSH collection failed", "collection"},
                                           CategoryCase{"Routing TABLE full", "process"},
                                           CategoryCase{"GPU process table empty", "process"},
                                           CategoryCase{"Collection log gap", "collection"},
                                           CategoryCase{"vram log", "gpu"},
                                           CategoryCase{"Catalog updated", "training"},
                                           CategoryCase{"Disk almost full", "alert"},
                                           CategoryCase{"", "alert"}));

TEST(CollectorLabEvents, EachAlertGivesOneEventInOrderWithTheAlertsIdInLowerCase)
{
    const ServerConfig server = alertServer();
    ParsedLogSignals logSignals;
    logSignals.status = RunStatus::failed;
    logSignals.warnings = {u"Exception or traceback detected"_s};
    const QList<KestrovAlert> alerts = ThresholdAlerts::makeAlerts(server, std::nullopt, {}, logSignals,
                                                                   {alertGPU(1, 90, 10, 100)}, {}, alertTime());
    ASSERT_EQ(alerts.size(), 2);

    const QList<LabEvent> events = eventsFor(server, {}, alerts);

    ASSERT_EQ(events.size(), 2);
    const QStringList categories{u"training"_s, u"gpu"_s};
    for (qsizetype i = 0; i < 2; ++i) {
        const LabEvent& event = events[i];
        const QString lower = alerts[i].id.toString(QUuid::WithoutBraces);
        ASSERT_EQ(lower, lower.toLower());
        EXPECT_EQ(event.id, u"lab-event:"_s + lower);
        EXPECT_EQ(event.timestamp, alerts[i].timestamp);
        EXPECT_EQ(event.severity, alerts[i].severity);
        EXPECT_EQ(event.category, categories[i]);
        EXPECT_EQ(event.title, alerts[i].title);
        EXPECT_EQ(event.message, alerts[i].message);
        EXPECT_EQ(event.serverName, u"gpu-lab");
        EXPECT_EQ(event.username, std::nullopt);
        EXPECT_EQ(event.processPID, std::nullopt);
        EXPECT_EQ(event.command, std::nullopt);
    }
    EXPECT_EQ(events[0].severity, AlertSeverity::critical);
    EXPECT_EQ(eventsFor(server, {}, {alertTitled(u"x"_s)})[0].id, u"lab-event:0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(eventsFor(server, {}, {alertTitled(u"x"_s)})[0].serverName, u"gpu-lab") << "the record's name";
}

struct ProcessCase {
    const char* name;
    double cpuThreshold;
    ProcessStat process;
    const char* title;
    const char* message;
    AlertSeverity severity;
};

void PrintTo(const ProcessCase& c, std::ostream* out)
{
    *out << c.name;
}

class CollectorLabEventsProcess : public ::testing::TestWithParam<ProcessCase> { };

TEST_P(CollectorLabEventsProcess, TitleMessageAndSeverity)
{
    const ProcessCase& c = GetParam();
    ServerConfig server = alertServer();
    server.wildProcessCPUThreshold = c.cpuThreshold;

    const QList<LabEvent> events = eventsFor(server, {c.process});

    ASSERT_EQ(events.size(), 1);
    const LabEvent& event = events[0];
    EXPECT_EQ(event.title, QString::fromUtf8(c.title));
    EXPECT_EQ(event.message, QString::fromUtf8(c.message));
    EXPECT_EQ(event.severity, c.severity);
    EXPECT_EQ(event.category, u"process");
    EXPECT_EQ(event.id, processEventID(c.process));
    EXPECT_EQ(event.timestamp, alertTime().addSecs(5));
    EXPECT_EQ(event.serverName, u"gpu-lab");
    EXPECT_EQ(event.username, c.process.owner);
    EXPECT_EQ(event.processPID, c.process.pid);
    EXPECT_EQ(event.command, c.process.command);
}

constexpr qint64 gib = 1'048'576; // KiB

INSTANTIATE_TEST_SUITE_P(
    Table,
    CollectorLabEventsProcess,
    ::testing::Values(
        ProcessCase{"an idle zombie", 0, asZombie(alertProcess(u"dave"_s, 31337, u"python3"_s)),
                    "Zombie process detected", "dave has zombie process pid 31337 (python3) on gpu-lab.",
                    AlertSeverity::warning},
        ProcessCase{"a zombie above 1.75 times the CPU limit", 0,
                    withCPU(asZombie(alertProcess(u"dave"_s, 7, u"python3"_s), u"Zs"_s), 90), "Zombie process detected",
                    "dave has zombie process pid 7 (python3) on gpu-lab.", AlertSeverity::critical},
        ProcessCase{"a threshold of 40 gives the limit 50 and the critical level 87.5", 40,
                    withCPU(alertProcess(u"erin"_s, 8, u"python3"_s), 87.5), "Process CPU runaway",
                    "erin pid 8 is using 87% CPU on gpu-lab.", AlertSeverity::critical},
        ProcessCase{"just under the critical level", 40, withCPU(alertProcess(u"erin"_s, 8, u"python3"_s), 87.49),
                    "Process CPU runaway", "erin pid 8 is using 87% CPU on gpu-lab.", AlertSeverity::warning},
        ProcessCase{"exactly at the CPU limit", 0, withCPU(alertProcess(u"erin"_s, 8, u"python3"_s), 50),
                    "Process CPU runaway", "erin pid 8 is using 50% CPU on gpu-lab.", AlertSeverity::warning},
        ProcessCase{"over both limits reads as CPU, critical through memory", 0,
                    withResidentKB(withCPU(alertProcess(u"erin"_s, 9, u"python3"_s), 60), 2 * gib),
                    "Process CPU runaway", "erin pid 9 is using 60% CPU on gpu-lab.", AlertSeverity::critical},
        ProcessCase{"exactly at the memory limit", 0, withResidentKB(alertProcess(u"fay"_s, 10, u"java"_s), gib),
                    "Process memory runaway", "fay pid 10 is using 1.0 GB RAM on gpu-lab.", AlertSeverity::warning},
        ProcessCase{"memory just under 1.5 times", 0,
                    withResidentKB(alertProcess(u"fay"_s, 10, u"java"_s), gib + gib / 2 - 1), "Process memory runaway",
                    "fay pid 10 is using 1.5 GB RAM on gpu-lab.", AlertSeverity::warning},
        ProcessCase{"memory at 1.5 times", 0, withResidentKB(alertProcess(u"fay"_s, 10, u"java"_s), gib + gib / 2),
                    "Process memory runaway", "fay pid 10 is using 1.5 GB RAM on gpu-lab.", AlertSeverity::critical}));

TEST(CollectorLabEvents, ARunawayShowsOnceAsItsAlertAndOnceAsItsOwnEvent)
{
    const ServerConfig server = alertServer();
    const QList<ProcessStat> processes{alertProcess(u"quiet"_s, 1, u"bash"_s),
                                       withCPU(alertProcess(u"gina"_s, 4242, u"python3"_s), 120),
                                       alertProcess(u"quiet"_s, 2, u"sleep"_s)};
    const QList<KestrovAlert> alerts
        = ThresholdAlerts::makeAlerts(server, std::nullopt, {}, {}, {}, processes, alertTime());

    const QList<LabEvent> events = eventsFor(server, processes, alerts);

    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].title, u"Process CPU runaway");
    EXPECT_EQ(events[0].message, u"CPU threshold 50% exceeded: gina pid 4242 120% python3."_s);
    EXPECT_EQ(events[0].category, u"process");
    EXPECT_EQ(events[0].processPID, std::nullopt);
    EXPECT_EQ(events[1].title, u"Process CPU runaway");
    EXPECT_EQ(events[1].message, u"gina pid 4242 is using 120% CPU on gpu-lab."_s);
    EXPECT_EQ(events[1].processPID, 4242);
    EXPECT_EQ(events[1].username, u"gina"_s);
}

// The pass has left its own processes out already (by its token): one that merely names itself like
// the collection's script still gets its event.
TEST(CollectorLabEvents, ProcessEventsAreUncappedInTheOrderGivenAndNameLookAlikesOfTheCollection)
{
    QList<ProcessStat> processes;
    for (int i = 0; i < 12; ++i)
        processes << asZombie(alertProcess(u"hal"_s, 500 - i, u"worker"_s));
    ProcessStat script = withCPU(alertProcess(u"hal"_s, 900, u"bash"_s), 99);
    script.command = u"bash -lc echo __KESTROV_SECTION_GPU__"_s;
    processes.insert(3, script);

    const QList<LabEvent> events = eventsFor(alertServer(), processes);

    ASSERT_EQ(events.size(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(events[i].processPID, i < 3 ? 500 - i : i == 3 ? 900 : 501 - i);
}

TEST(CollectorLabEvents, WithProcessAlertsDisabledThereIsExactlyOneEventPerAlert)
{
    ServerConfig server = alertServer();
    server.processAnomalyAlertsEnabled = false;
    const QList<ProcessStat> processes{asZombie(alertProcess(u"ivy"_s, 3, u"a"_s)),
                                       withCPU(alertProcess(u"ivy"_s, 4, u"b"_s), 400)};
    EXPECT_TRUE(eventsFor(server, processes).isEmpty());
    const QList<LabEvent> events = eventsFor(server, processes, {alertTitled(u"VRAM pressure"_s)});
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].category, u"gpu");
}

TEST(CollectorLabEvents, AProcessKeepsItsEventIdWhileExecutablePidAndCommandStay)
{
    const ServerConfig server = alertServer();
    const ProcessStat process = withCPU(alertProcess(u"jon"_s, 77, u"python3"_s), 70);
    const QString id = eventsFor(server, {process}).value(0).id;
    EXPECT_EQ(id, processEventID(process));
    EXPECT_TRUE(id.startsWith(u"lab-event:"_s));
    EXPECT_EQ(id, id.toLower());

    ProcessStat later = withResidentKB(withCPU(process, 99), 3 * gib);
    later.state = u"R"_s;
    EXPECT_EQ(CollectorLabEvents::makeLabEvents(server, {}, {later}, alertTime().addSecs(600)).value(0).id, id);

    ProcessStat otherCommand = process;
    otherCommand.command += u" --resume"_s;
    EXPECT_NE(eventsFor(server, {otherCommand}).value(0).id, id);
    ServerConfig otherServer = server;
    otherServer.id = QUuid::createUuid();
    EXPECT_NE(eventsFor(otherServer, {process}).value(0).id, id);
}

} // namespace
