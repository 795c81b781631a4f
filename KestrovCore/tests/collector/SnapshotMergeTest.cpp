// Merging the servers' results into one snapshot: what goes where, and every sort with its ties.
#include "collector/SnapshotMerge.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

ServerCollectionResult resultOf(const QString& name)
{
    ServerCollectionResult result;
    result.summary.id = QUuid::createUuid();
    result.summary.name = name;
    return result;
}

ProcessStat process(const QString& server, qint64 pid, double cpu, double memory)
{
    ProcessStat p;
    p.serverName = server;
    p.pid = pid;
    p.cpuPercent = cpu;
    p.memoryPercent = memory;
    return p;
}

KestrovAlert alert(const QString& title, qint64 secondsAfter)
{
    KestrovAlert a;
    a.id = QUuid::createUuid();
    a.title = title;
    a.timestamp = t0.addSecs(secondsAfter);
    return a;
}

LabEvent event(const QString& id, qint64 secondsAfter)
{
    LabEvent e;
    e.id = id;
    e.timestamp = t0.addSecs(secondsAfter);
    return e;
}

TrainingRun run(const QString& name)
{
    TrainingRun r;
    r.id = QUuid::createUuid();
    r.name = name;
    return r;
}

template <class Record>
QList<QString> serverNames(const QList<Record>& records)
{
    QList<QString> names;
    for (const Record& r : records)
        names << r.serverName;
    return names;
}

TEST(SnapshotMerge, WithoutResultsGivesAnEmptySnapshotAtTheTimestamp)
{
    AppSnapshot expected;
    expected.timestamp = t0;
    EXPECT_EQ(SnapshotMerge::merge({}, t0), expected);
}

TEST(SnapshotMerge, SortsServersAndRunsByNameInCodePointOrderKeepingTies)
{
    ServerCollectionResult zeta = resultOf(QStringLiteral("zeta"));
    zeta.runs = {run(QStringLiteral("zeta · b")), run(QStringLiteral("Alpha"))};
    ServerCollectionResult upper = resultOf(QStringLiteral("Zulu"));
    ServerCollectionResult twinA = resultOf(QStringLiteral("alpha"));
    twinA.runs = {run(QStringLiteral("same"))};
    ServerCollectionResult twinB = resultOf(QStringLiteral("alpha"));
    twinB.runs = {run(QStringLiteral("same"))};

    const AppSnapshot snapshot = SnapshotMerge::merge({zeta, twinA, upper, twinB}, t0);

    ASSERT_EQ(snapshot.servers.size(), 4);
    EXPECT_EQ(snapshot.servers[0].name, u"Zulu");
    EXPECT_EQ(snapshot.servers[1].id, twinA.summary.id) << "equal names keep the order they finished in";
    EXPECT_EQ(snapshot.servers[2].id, twinB.summary.id);
    EXPECT_EQ(snapshot.servers[3].name, u"zeta");
    ASSERT_EQ(snapshot.runs.size(), 4);
    EXPECT_EQ(snapshot.runs[0].name, u"Alpha");
    EXPECT_EQ(snapshot.runs[1].id, twinA.runs[0].id);
    EXPECT_EQ(snapshot.runs[2].id, twinB.runs[0].id);
    EXPECT_EQ(snapshot.runs[3].name, u"zeta · b");
}

TEST(SnapshotMerge, SortsProcessesByCPUThenMemoryAndKeepsFullTiesInFinishingOrder)
{
    ServerCollectionResult first = resultOf(QStringLiteral("b"));
    first.processes = {process(u"b"_s, 1, 10, 1), process(u"b"_s, 2, 50, 0), process(u"b"_s, 3, 10, 5)};
    ServerCollectionResult second = resultOf(QStringLiteral("a"));
    second.processes = {process(u"a"_s, 4, 10, 5), process(u"a"_s, 5, 10, 1)};

    const AppSnapshot snapshot = SnapshotMerge::merge({first, second}, t0);

    QList<qint64> pids;
    for (const ProcessStat& p : snapshot.processes)
        pids << p.pid;
    EXPECT_EQ(pids, (QList<qint64>{2, 3, 4, 1, 5}));
}

TEST(SnapshotMerge, PutsAlertsAndLabEventsNewestFirstKeepingTies)
{
    ServerCollectionResult first = resultOf(QStringLiteral("b"));
    first.alerts = {alert(u"old"_s, 0), alert(u"tie-1"_s, 60)};
    first.labEvents = {event(u"e-old"_s, 0), event(u"e-tie-1"_s, 60)};
    ServerCollectionResult second = resultOf(QStringLiteral("a"));
    second.alerts = {alert(u"tie-2"_s, 60), alert(u"new"_s, 120)};
    second.labEvents = {event(u"e-tie-2"_s, 60), event(u"e-new"_s, 120)};

    const AppSnapshot snapshot = SnapshotMerge::merge({first, second}, t0);

    QList<QString> titles, ids;
    for (const KestrovAlert& a : snapshot.alerts)
        titles << a.title;
    for (const LabEvent& e : snapshot.labEvents)
        ids << e.id;
    EXPECT_EQ(titles, (QList<QString>{u"new"_s, u"tie-1"_s, u"tie-2"_s, u"old"_s}));
    EXPECT_EQ(ids, (QList<QString>{u"e-new"_s, u"e-tie-1"_s, u"e-tie-2"_s, u"e-old"_s}));
}

TEST(SnapshotMerge, GathersEachServersRecordsAndSortsThemByServerName)
{
    const auto fill = [](const QString& name, bool withOptional) {
        ServerCollectionResult r = resultOf(name);
        UsageSummary usage;
        usage.serverName = name;
        r.usageSummaries = {usage};
        NetworkSummary network;
        network.serverName = name;
        r.networkSummaries = {network};
        AgentStatus status;
        status.serverName = name;
        r.agentStatuses = {status};
        LabEventStoreSummary store;
        store.serverName = name;
        r.labEventStores = {store};
        if (withOptional) {
            SystemSensors sensors;
            sensors.serverName = name;
            r.sensors = sensors;
            RecorderHealth recorder;
            recorder.serverName = name;
            r.recorderHealth = recorder;
            ModelManager manager;
            manager.serverName = name;
            r.modelManager = manager;
        }
        return r;
    };

    const AppSnapshot snapshot
        = SnapshotMerge::merge({fill(u"c"_s, true), fill(u"a"_s, false), fill(u"B"_s, true)}, t0);

    const QList<QString> all{u"B"_s, u"a"_s, u"c"_s};
    const QList<QString> withOptional{u"B"_s, u"c"_s};
    EXPECT_EQ(serverNames(snapshot.usageSummaries), all);
    EXPECT_EQ(serverNames(snapshot.networkSummaries), all);
    EXPECT_EQ(serverNames(snapshot.agentStatuses), all);
    EXPECT_EQ(serverNames(snapshot.labEventStores), all);
    EXPECT_EQ(serverNames(snapshot.sensors), withOptional);
    EXPECT_EQ(serverNames(snapshot.recorderHealth), withOptional);
    EXPECT_EQ(serverNames(snapshot.modelManagers), withOptional);
    EXPECT_EQ(snapshot.timestamp, t0);
}

} // namespace
