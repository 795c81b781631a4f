// The per-user aggregate: the fold of usage rows and live processes, its bounded lists and the session state.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"

#include "design/tokens/SystemPalette.h"
#include "insight/FSUserAggregate.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

FSUserAggregate only(const char* json)
{
    const QList<FSUserAggregate> users = FSUserAggregate::fold(snapshotFixture(json));
    EXPECT_EQ(users.size(), 1) << json;
    return users.value(0);
}

QStringList names(const QList<FSUserAggregate>& users)
{
    QStringList found;
    for (const FSUserAggregate& user : users)
        found << user.username;
    return found;
}

QStringList sources(const FSUserAggregate& user)
{
    QStringList found;
    for (const ConnectionSource& source : user.connectionSources)
        found << source.source + (source.isCurrent ? u"*"_s : u""_s);
    return found;
}

} // namespace

TEST(FSUserAggregate, RowsOfTwoServersTakeTheLargerValueAndTheFirstLastLogin)
{
    const FSUserAggregate ana = only(R"({"usageSummaries": [
        {"serverName": "a", "students": [{"username": "ana", "processCount": 3, "trainingProcessCount": 2,
          "cpuPercent": 150, "memoryGB": 4, "gpuMemoryGB": 10, "loginCount": 1, "activeCommands": ["A", "B"]}]},
        {"serverName": "b", "students": [{"username": "ana", "processCount": 5, "trainingProcessCount": 1,
          "cpuPercent": 90, "memoryGB": 6, "gpuMemoryGB": 4, "loginCount": 4, "lastLogin": "Mon 10:00",
          "activeCommands": ["B", "C"]}]},
        {"serverName": "c", "students": [{"username": "ana", "lastLogin": "Sun 09:00"}]}]})");
    EXPECT_EQ(ana.processCount, 5);
    EXPECT_EQ(ana.trainingProcessCount, 2);
    EXPECT_EQ(ana.cpuPercent, 150);
    EXPECT_EQ(ana.memoryGB, 6);
    EXPECT_EQ(ana.gpuMemoryGB, 10);
    EXPECT_EQ(ana.loginCount, 4);
    EXPECT_EQ(ana.lastLogin, u"Mon 10:00"_s);
    EXPECT_EQ(ana.activeCommands, (QList<QString>{u"A"_s, u"B"_s, u"C"_s}));
}

TEST(FSUserAggregate, LiveProcessesAddOnTopOfTheRowValues)
{
    // Two training processes with 2048 MB each and the command D, over a row of 5 processes and 10 GB.
    const FSUserAggregate ana = only(R"({
        "usageSummaries": [{"students": [{"username": "ana", "processCount": 5, "gpuMemoryGB": 10,
                                          "activeCommands": ["A"]}]}],
        "processes": [
          {"owner": "ana", "kind": "training", "gpuMemoryMB": 2048, "command": "D", "cpuPercent": 50,
           "residentMemoryKB": 1048576},
          {"owner": "ana", "kind": "training", "gpuMemoryMB": 2048, "command": "  D\n", "cpuPercent": 25}]})");
    EXPECT_EQ(ana.processCount, 7);
    EXPECT_EQ(ana.trainingProcessCount, 2);
    EXPECT_EQ(ana.gpuMemoryGB, 14);
    EXPECT_EQ(ana.cpuPercent, 75);
    EXPECT_EQ(ana.memoryGB, 1);
    EXPECT_EQ(ana.activeCommands, (QList<QString>{u"A"_s, u"D"_s}));
}

TEST(FSUserAggregate, NegativeRowValuesBecomeZero)
{
    const FSUserAggregate ana = only(R"({"usageSummaries": [{"students": [
        {"username": "ana", "processCount": -3, "cpuPercent": -20, "gpuMemoryGB": -1, "loginCount": -2}]}]})");
    EXPECT_EQ(ana, FSUserAggregate{.username = u"ana"_s});
}

TEST(FSUserAggregate, WhichProcessesCountAndAsWhat)
{
    struct Case {
        const char* process;
        qint64 processes;
        qint64 training;
    };
    for (const Case& c : {
             Case{R"({"owner": "ana", "kind": "training"})", 1, 1},
             Case{R"({"owner": "ana", "kind": "gpu"})", 1, 1},
             Case{R"({"owner": "ana", "kind": "scheduler"})", 1, 1},
             Case{R"({"owner": "ana", "kind": "notebook"})", 1, 1},
             Case{R"({"owner": "ana", "kind": "other"})", 1, 0},
             Case{R"({"owner": "ana", "kind": "system"})", 0, 0},
             Case{R"({"owner": "root", "kind": "training"})", 0, 0},
             Case{R"({"owner": "nvidia-persistenced", "kind": "gpu"})", 0, 0},
             Case{R"({"owner": "node_exporter", "kind": "other"})", 0, 0},
             Case{R"({"owner": "ROOT", "kind": "training"})", 1, 1},
         }) {
        const QByteArray json = "{\"processes\": [" + QByteArray(c.process) + "]}";
        const QList<FSUserAggregate> users = FSUserAggregate::fold(snapshotFixture(json.constData()));
        ASSERT_EQ(users.size(), c.processes > 0 ? 1 : 0) << c.process;
        if (c.processes > 0) {
            EXPECT_EQ(users[0].processCount, c.processes) << c.process;
            EXPECT_EQ(users[0].trainingProcessCount, c.training) << c.process;
        }
    }
}

TEST(FSUserAggregate, AUsageRowOfAnExcludedAccountIsListed)
{
    EXPECT_EQ(only(R"({"usageSummaries": [{"students": [{"username": "root", "loginCount": 1}]}]})").username,
              u"root"_s);
}

TEST(FSUserAggregate, AnEmptyCommandCountsTheProcessButAddsNoCommand)
{
    const FSUserAggregate ana = only(R"({"processes": [{"owner": "ana", "command": ""},
                                                       {"owner": "ana", "command": " \t\n "}]})");
    EXPECT_EQ(ana.processCount, 2);
    EXPECT_TRUE(ana.activeCommands.isEmpty());
    EXPECT_EQ(ana.primaryCommand(), u"No command captured yet"_s);
}

TEST(FSUserAggregate, ACommandListAtItsLimitTakesNothingMore)
{
    // Twelve distinct commands in one row keep the first eight; a ninth live command is no longer added.
    const FSUserAggregate ana = only(R"({
        "usageSummaries": [{"students": [{"username": "ana",
            "activeCommands": ["c1", "c2", "c2", " ", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12"],
            "recentCommands": ["r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"]}]}],
        "processes": [{"owner": "ana", "command": "c13"}]})");
    EXPECT_EQ(ana.activeCommands,
              (QList<QString>{u"c1"_s, u"c2"_s, u"c3"_s, u"c4"_s, u"c5"_s, u"c6"_s, u"c7"_s, u"c8"_s}));
    EXPECT_EQ(ana.recentCommands.size(), 8);
    EXPECT_EQ(ana.processCount, 1);
}

TEST(FSUserAggregate, ConnectionSourcesStopAtFiveAndAHeldOneIsReplacedOnlyByACurrentOne)
{
    const FSUserAggregate ana = only(R"({"usageSummaries": [
        {"students": [{"username": "ana", "connectionSources": [
            {"source": "s1"}, {"source": "s2", "isCurrent": true}, {"source": "s1", "isCurrent": true},
            {"source": "s2"}, {"source": "s1", "kind": "vpn_likely", "isCurrent": true}]}]},
        {"students": [{"username": "ana", "connectionSources": [
            {"source": "s4"}, {"source": "s5"}, {"source": "s6"}, {"source": "s7"}]}]},
        {"students": [{"username": "ana", "connectionSources": [{"source": "s8"}]}]}]})");
    // s1 became current in its place; the vpn s1 is a source of its own; s2 stayed current.
    EXPECT_EQ(sources(ana), (QStringList{u"s1*"_s, u"s2*"_s, u"s1*"_s, u"s4"_s, u"s5"_s}));
    EXPECT_EQ(ana.connectionSources[2].kind, ConnectionSourceKind::vpnLikely);
}

TEST(FSUserAggregate, SevenNewSourcesInOneRowAddFive)
{
    const FSUserAggregate ana = only(R"({"usageSummaries": [{"students": [{"username": "ana",
        "connectionSources": [{"source": "a"}, {"source": "b"}, {"source": "c"}, {"source": "d"},
                              {"source": "e"}, {"source": "f"}, {"source": "g"}]}]}]})");
    EXPECT_EQ(sources(ana), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
}

TEST(FSUserAggregate, SessionStateByLoginGPUAndCounts)
{
    struct Case {
        const char* student;
        const char* process; // optional live process of the same user
        QColor tint;
        const char* symbol;
        const char* label;
    };
    const char* check = "person.crop.circle.badge.checkmark";
    const char* clock = "person.crop.circle.badge.clock";
    const char* plain = "person.crop.circle";
    for (const Case& c : {
             Case{R"("lastLogin": "pts/0 STILL LOGGED IN")", nullptr, SystemPalette::green, check, "Connected"},
             Case{R"("lastLogin": "gone - no logout")", nullptr, SystemPalette::blue, plain, "Offline"},
             Case{R"("gpuMemoryGB": 0.5, "processCount": 2)", nullptr, SystemPalette::green, clock, "Active"},
             Case{R"("trainingProcessCount": 1)", nullptr, SystemPalette::green, plain, "Offline"},
             Case{R"("processCount": 1)", nullptr, SystemPalette::cyan, clock, "Active"},
             Case{R"("loginCount": 3)", nullptr, SystemPalette::yellow, plain, "Recent"},
             Case{R"("loginCount": 0)", nullptr, SystemPalette::blue, plain, "Offline"},
             Case{R"("loginCount": 0)", R"({"owner": "u", "kind": "other", "gpuMemoryMB": 10})", SystemPalette::green,
                  clock, "Active"},
             Case{R"("loginCount": 0)", R"({"owner": "u", "kind": "notebook"})", SystemPalette::green, clock, "Active"},
             Case{R"("loginCount": 0)", R"({"owner": "u", "kind": "other"})", SystemPalette::cyan, clock, "Active"},
         }) {
        const QByteArray json = R"({"usageSummaries": [{"students": [{"username": "u", )" + QByteArray(c.student)
            + "}]}], \"processes\": [" + QByteArray(c.process ? c.process : "") + "]}";
        const FSUserAggregate user = only(json.constData());
        EXPECT_EQ(user.connectionTint(), c.tint) << json.constData();
        EXPECT_EQ(user.connectionSymbol(), QString::fromUtf8(c.symbol)) << json.constData();
        EXPECT_EQ(user.connectionLabel(), QString::fromUtf8(c.label)) << json.constData();
    }
}

TEST(FSUserAggregate, AProcessWithoutAUsageRowMakesANewRecord)
{
    const FSUserAggregate bo = only(R"({"processes": [{"owner": "bo", "kind": "other", "command": "vim"}]})");
    EXPECT_EQ(bo.loginCount, 0);
    EXPECT_EQ(bo.lastLogin, std::nullopt);
    EXPECT_EQ(bo.primaryCommand(), u"vim"_s);
}

TEST(FSUserAggregate, ThePrimaryCommandFallsBackToARecentOne)
{
    EXPECT_EQ(only(R"({"usageSummaries": [{"students": [{"username": "u", "recentCommands": ["ls", "make"]}]}]})")
                  .primaryCommand(),
              u"ls"_s);
}

TEST(FSUserAggregate, MostGPUMemoryFirstThenTrainingThenCPUThenName)
{
    const QList<FSUserAggregate> users = FSUserAggregate::fold(snapshotFixture(R"({"usageSummaries": [{"students": [
        {"username": "cpu-light", "cpuPercent": 10},
        {"username": "b-tie", "cpuPercent": 50},
        {"username": "a-tie", "cpuPercent": 50},
        {"username": "Z-tie", "cpuPercent": 50},
        {"username": "trainer", "trainingProcessCount": 2},
        {"username": "gpu", "gpuMemoryGB": 1}]}]})"));
    EXPECT_EQ(names(users), (QStringList{u"gpu"_s, u"trainer"_s, u"Z-tie"_s, u"a-tie"_s, u"b-tie"_s, u"cpu-light"_s}));
}

TEST(FSUserAggregate, AnEmptySnapshotHasNoUsers)
{
    EXPECT_TRUE(FSUserAggregate::fold(snapshotFixture("{}")).isEmpty());
}

TEST(FSUserAggregate, EqualRecordsHashAlikeAlsoWithNegativeZero)
{
    FSUserAggregate a{.username = u"ana"_s, .cpuPercent = 0.0, .lastLogin = u"x"_s};
    FSUserAggregate b = a;
    b.cpuPercent = -0.0;
    ASSERT_EQ(a, b);
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
    b.lastLogin.reset();
    EXPECT_NE(a, b);
}
