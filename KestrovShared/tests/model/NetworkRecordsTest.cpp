#include "support/RecordRules.h"

#include "model/NetworkSummary.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject network()
{
    return objectAt(loadFixture(QStringLiteral("records/agent-export.json")), QStringLiteral("network"));
}

std::vector<RecordCase> networkRecords()
{
    return {
        {"NetworkSummary",
         recordCodec<NetworkSummary>(),
         network(),
         {required("serverName"), required("generatedAt"), required("totalRxBytes", 1.5), required("totalTxBytes"),
          tolerantList("interfaces"), tolerantList("connections"), tolerantList("insights"), required("aiSummary"),
          required("summarySource"), tolerantList("packetAnalyses"), tolerantList("sshEvents"),
          optional("serverPublicIP"), defaulted("rawAuthLog", QString()),
          defaulted("sshLogStatus", QStringLiteral("unknown")), optional("retention")}},
        {"NetworkInterfaceStat",
         recordCodec<NetworkInterfaceStat>(),
         objectAt(network(), QStringLiteral("interfaces/0")),
         {required("name"), required("kind"), optional("addressSummary"), required("rxBytes"), required("txBytes"),
          required("rxPackets"), required("txPackets")}},
        {"NetworkConnectionStat",
         recordCodec<NetworkConnectionStat>(),
         objectAt(network(), QStringLiteral("connections/0")),
         {required("protocolName"), required("state"), required("localAddress"), required("remoteAddress"),
          optional("processName"), optional("username"), optional("pid", 812.5), optional("lat"), optional("lon"),
          optional("countryCode"), optional("countryName"), optional("asnLabel"), optional("threatScore"),
          optional("threatLabel"), optional("direction")}},
        {"PacketThreatAnalysis",
         recordCodec<PacketThreatAnalysis>(),
         objectAt(network(), QStringLiteral("packetAnalyses/0")),
         {required("connectionKey"), required("threatScore"), required("classification"), required("ipRangeInfo"),
          required("reasoning")}},
        {"NetworkInsight",
         recordCodec<NetworkInsight>(),
         objectAt(network(), QStringLiteral("insights/0")),
         {required("id"), required("severity", QStringLiteral("notice")), required("title"), required("detail")}},
        {"SSHAuthEvent",
         recordCodec<SSHAuthEvent>(),
         objectAt(network(), QStringLiteral("sshEvents/0")),
         {required("id"),
          required("type"),
          required("remoteIP"),
          required("user"),
          required("port"),
          optional("lat"),
          optional("lon"),
          optional("countryCode"),
          optional("countryName"),
          optional("asnLabel"),
          required("threatScore"),
          {"attemptCount", Rule::defaulted, 1, QStringLiteral("3")},
          optional("firstSeen"),
          optional("lastSeen"),
          defaulted("rawLine", QString())}},
        {"RetentionStats",
         recordCodec<RetentionStats>(),
         objectAt(network(), QStringLiteral("retention")),
         {required("sizeBytes"), required("capBytes"), required("dayFileCount"), optional("oldestDay"),
          optional("newestDay"), required("path"), optional("lastEvictedDay"), required("appendedThisCycle")}},
    };
}

INSTANTIATE_TEST_SUITE_P(NetworkRecords, RecordSamples, ::testing::ValuesIn(networkRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(NetworkRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(networkRecords())),
                         fieldCaseName);

TEST(NetworkSummary, MinimalSummaryReadsWithDefaultsAndWritesThemBack)
{
    QJsonObject minimal;
    for (const char* key : {"serverName", "generatedAt", "totalRxBytes", "totalTxBytes", "aiSummary", "summarySource"})
        minimal.insert(QLatin1StringView(key), network().value(QLatin1StringView(key)));

    const auto summary = NetworkSummary::fromJson(minimal);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->interfaces.isEmpty() && summary->connections.isEmpty() && summary->insights.isEmpty()
                && summary->packetAnalyses.isEmpty() && summary->sshEvents.isEmpty());
    EXPECT_EQ(summary->serverPublicIP, std::nullopt);
    EXPECT_EQ(summary->rawAuthLog, u"");
    EXPECT_EQ(summary->sshLogStatus, u"unknown");
    EXPECT_EQ(summary->retention, std::nullopt);

    const QJsonObject written = summary->toJson();
    EXPECT_EQ(written.keys(),
              (QStringList{"aiSummary", "connections", "generatedAt", "insights", "interfaces", "packetAnalyses",
                           "rawAuthLog", "serverName", "sshEvents", "sshLogStatus", "summarySource", "totalRxBytes",
                           "totalTxBytes"}));
}

TEST(NetworkSummary, BadChildrenAreDroppedButABadRetentionFailsTheSummary)
{
    QJsonObject object = network();
    object.insert(QStringLiteral("connections"),
                  threeWithBrokenMiddle(objectAt(object, QStringLiteral("connections/0")), "pid", "state"));
    QJsonObject notice = objectAt(object, QStringLiteral("insights/0"));
    notice.insert(QStringLiteral("severity"), QStringLiteral("notice"));
    object.insert(QStringLiteral("insights"), QJsonArray{notice});

    const auto summary = NetworkSummary::fromJson(object);
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->connections.size(), 2);
    EXPECT_EQ(summary->connections[0].pid, 1);
    EXPECT_EQ(summary->connections[1].pid, 3);
    EXPECT_TRUE(summary->insights.isEmpty());

    QJsonObject retention = object.value(QStringLiteral("retention")).toObject();
    retention.remove(QStringLiteral("path"));
    object.insert(QStringLiteral("retention"), retention);
    EXPECT_FALSE(NetworkSummary::fromJson(object));
}

TEST(NetworkConnectionStat, IdAndCoordinate)
{
    NetworkConnectionStat connection{.protocolName = QStringLiteral("tcp"),
                                     .state = QStringLiteral("ESTAB"),
                                     .localAddress = QStringLiteral("192.0.2.10:22"),
                                     .remoteAddress = QStringLiteral("198.51.100.7:443")};
    EXPECT_EQ(connection.id(), u"tcp-ESTAB-192.0.2.10:22-198.51.100.7:443--1");
    connection.pid = 812;
    EXPECT_EQ(connection.id(), u"tcp-ESTAB-192.0.2.10:22-198.51.100.7:443-812");

    EXPECT_EQ(connection.coordinate(), std::nullopt);
    connection.lat = 52.52;
    EXPECT_EQ(connection.coordinate(), std::nullopt);
    connection.lon = 13.405;
    EXPECT_EQ(connection.coordinate(), (NetworkConnectionStat::Coordinate{52.52, 13.405}));
}

TEST(NetworkSummary, WithSSHEventsReplacesTheSignInData)
{
    const auto summary = NetworkSummary::fromJson(network());
    ASSERT_TRUE(summary);
    const QList<SSHAuthEvent> events{summary->sshEvents[0], summary->sshEvents[0]};

    // No public address clears it; no retention keeps the summary's own.
    const NetworkSummary kept
        = summary->withSSHEvents(events, std::nullopt, QStringLiteral("raw"), QStringLiteral("denied"), std::nullopt);
    EXPECT_EQ(kept.sshEvents, events);
    EXPECT_EQ(kept.serverPublicIP, std::nullopt);
    EXPECT_EQ(kept.rawAuthLog, u"raw");
    EXPECT_EQ(kept.sshLogStatus, u"denied");
    EXPECT_EQ(kept.retention, summary->retention);
    EXPECT_EQ(kept.connections, summary->connections);
    EXPECT_EQ(kept.generatedAt, summary->generatedAt);

    RetentionStats fresh = *summary->retention;
    fresh.appendedThisCycle = 40;
    const NetworkSummary replaced
        = summary->withSSHEvents({}, QStringLiteral("203.0.113.1"), {}, QStringLiteral("ok"), fresh);
    EXPECT_TRUE(replaced.sshEvents.isEmpty());
    EXPECT_EQ(replaced.serverPublicIP, u"203.0.113.1");
    EXPECT_EQ(replaced.retention, fresh);

    EXPECT_EQ(summary->withServerName(QStringLiteral("atlas-prod")).id(), u"atlas-prod");
}

TEST(SSHAuthEvent, DefaultsAreWrittenBack)
{
    QJsonObject object = objectAt(network(), QStringLiteral("sshEvents/0"));
    object.remove(QStringLiteral("attemptCount"));
    object.insert(QStringLiteral("rawLine"), QJsonValue::Null);
    const auto event = SSHAuthEvent::fromJson(object);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->attemptCount, 1);
    EXPECT_EQ(event->rawLine, u"");
    EXPECT_EQ(event->toJson().value(QStringLiteral("attemptCount")).toInteger(), 1);
    EXPECT_EQ(event->toJson().value(QStringLiteral("rawLine")), QString());
}

struct Fill {
    qint64 size;
    qint64 cap;
    double fraction;
};

class RetentionFillFraction : public ::testing::TestWithParam<Fill> { };

TEST_P(RetentionFillFraction, IsCappedAtOne)
{
    RetentionStats stats;
    stats.sizeBytes = GetParam().size;
    stats.capBytes = GetParam().cap;
    EXPECT_DOUBLE_EQ(stats.fillFraction(), GetParam().fraction);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RetentionFillFraction,
                         ::testing::Values(Fill{5, 0, 0},
                                           Fill{5, -10, 0},
                                           Fill{5, 10, 0.5},
                                           Fill{20, 10, 1},
                                           Fill{0, 10, 0},
                                           Fill{5, 1, 1}));

} // namespace
