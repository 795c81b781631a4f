#include "screens/network/ODNMHost.h"
#include "network/NetworkFixtures.h"
#include "screens/network/NetworkFigures.h"
#include "screens/network/ODNMLayoutMemo.h"
#include "screens/network/ODNMThreatColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrov {
namespace {

using namespace network_test;

QStringList idsOf(const QList<ODNMHost>& hosts)
{
    QStringList ids;
    for (const ODNMHost& host : hosts)
        ids.append(host.id);
    return ids;
}

struct ShortIPCase {
    const char* address;
    const char* expected;
};

class ODNMShortIP : public testing::TestWithParam<ShortIPCase> { };

TEST_P(ODNMShortIP, DropsThePortButKeepsABareIPv6AddressWhole)
{
    EXPECT_EQ(odnmShortIP(QString::fromUtf8(GetParam().address)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Addresses,
                         ODNMShortIP,
                         testing::Values(ShortIPCase{"203.0.113.7:51234", "203.0.113.7"},
                                         ShortIPCase{"198.51.100.4", "198.51.100.4"},
                                         ShortIPCase{"[2001:db8::1]:22", "2001:db8::1"},
                                         ShortIPCase{"2001:db8::5", "2001:db8::5"},
                                         ShortIPCase{"[::ffff:203.0.113.7]:22", "::ffff:203.0.113.7"},
                                         ShortIPCase{"[fe80::1%eth0]:22", "fe80::1%eth0"},
                                         ShortIPCase{":22", "22"},
                                         ShortIPCase{":", ":"},
                                         ShortIPCase{"[2001:db8::1", "[2001:db8::1"},
                                         ShortIPCase{"", ""}));

TEST(ODNMBuildHosts, GroupsSocketsAndSignInSourcesByAddressSortedById)
{
    const QList<NetworkConnectionStat> sockets{
        socket(QStringLiteral("198.51.100.4:443")),
        socket(QStringLiteral("[2001:db8::5]:22")),
        socket(QStringLiteral("198.51.100.4:8443")),
        socket(QStringLiteral("2001:db8::5")),
        socket(QStringLiteral("[::ffff:203.0.113.7]:22")),
        socket(QStringLiteral("[fe80::1%eth0]:22")),
        socket(QStringLiteral(":22")),
    };
    const QList<SSHAuthEvent> sources{
        ssh(QStringLiteral("a"), QStringLiteral("198.51.100.4")),
        ssh(QStringLiteral("b"), QStringLiteral("2001:db8::5")),
        ssh(QStringLiteral("c"), QStringLiteral("203.0.113.7")),
    };

    const QList<ODNMHost> hosts = odnmBuildHosts(sockets, sources);

    // A mapped IPv4 address and its plain form stay two hosts; ":22" becomes a host "22".
    EXPECT_EQ(idsOf(hosts),
              (QStringList{"host-198.51.100.4", "host-2001:db8::5", "host-203.0.113.7", "host-22",
                           "host-::ffff:203.0.113.7", "host-fe80::1%eth0"}));
    const ODNMHost& first = hosts[0];
    EXPECT_EQ(first.ip, QStringLiteral("198.51.100.4"));
    ASSERT_EQ(first.connections.size(), 2);
    EXPECT_EQ(first.connections[0].remoteAddress, QStringLiteral("198.51.100.4:443"));
    EXPECT_EQ(first.connections[1].remoteAddress, QStringLiteral("198.51.100.4:8443"));
    ASSERT_EQ(first.sshEvents.size(), 1);
    EXPECT_TRUE(first.isInbound());
    EXPECT_EQ(hosts[1].connections.size(), 2);
    EXPECT_EQ(hosts[1].sshEvents.size(), 1);
    EXPECT_TRUE(hosts[2].connections.isEmpty());
    EXPECT_FALSE(hosts[3].isInbound());
}

TEST(ODNMBuildHosts, ScoresWithTheAgentsScoreUnchangedAndTheLargestSourceScore)
{
    const QList<ODNMHost> hosts
        = odnmBuildHosts({socket(QStringLiteral("203.0.113.9:443"), 1.4), socket(QStringLiteral("203.0.113.9:80"), 0.2),
                          socket(QStringLiteral("198.51.100.1:443"), 0.1)},
                         {ssh(QStringLiteral("a"), QStringLiteral("198.51.100.1"), QStringLiteral("failed"), 4, 0.35),
                          ssh(QStringLiteral("b"), QStringLiteral("198.51.100.1"), QStringLiteral("failed"), 6, 0.5)});

    ASSERT_EQ(hosts.size(), 2);
    EXPECT_DOUBLE_EQ(hosts[1].score, 1.4);
    EXPECT_EQ(hosts[1].color(), ODColor::red);
    EXPECT_DOUBLE_EQ(hosts[0].score, 0.5);
    EXPECT_EQ(hosts[0].attempts, 10);
    EXPECT_EQ(odnmThreatHostCount(hosts, NetworkFigures::threatFrom), 2);
    EXPECT_EQ(odnmThreatHostCount(hosts, 0.51), 1);
    EXPECT_EQ(odnmThreatHostCount({}, 0.3), 0);
    EXPECT_TRUE(odnmBuildHosts({}, {}).isEmpty());
}

TEST(ODNMBuildHosts, SignInEvidenceScoresASocketWithoutAnAgentScore)
{
    const QList<ODNMHost> hosts
        = odnmBuildHosts({socket(QStringLiteral("203.0.113.20:51000"), std::nullopt, QStringLiteral("in"), std::nullopt,
                                 QStringLiteral("ESTAB"), QStringLiteral("10.0.0.2:22"))},
                         {ssh(QStringLiteral("a"), QStringLiteral("203.0.113.20"), QStringLiteral("failed"), 99, 0)});
    ASSERT_EQ(hosts.size(), 1);
    // 0.42 × log10(100) for the failures plus 0.1 for inbound SSH, above the source's own 0.
    EXPECT_NEAR(hosts[0].score, 0.94, 1e-9);
}

TEST(ODNMBuildHosts, AttemptsStopAtTheLargestCount)
{
    const qint64 huge = std::numeric_limits<qint64>::max();
    const QList<ODNMHost> hosts
        = odnmBuildHosts({},
                         {ssh(QStringLiteral("a"), QStringLiteral("203.0.113.1"), QStringLiteral("failed"), huge),
                          ssh(QStringLiteral("b"), QStringLiteral("203.0.113.1"), QStringLiteral("failed"), huge)});
    EXPECT_EQ(hosts.value(0).attempts, huge);
}

struct ColourCase {
    const char* name;
    std::optional<const char*> sshType; // a host with one source of this type
    double score;
    QColor expected;
};

class ODNMHostColour : public testing::TestWithParam<ColourCase> { };

TEST_P(ODNMHostColour, FollowsTheDominantSourceElseTheScoreLevel)
{
    const ColourCase& c = GetParam();
    ODNMHost host;
    host.score = c.score;
    if (c.sshType)
        host.sshEvents.append(ssh(QStringLiteral("a"), QStringLiteral("203.0.113.1"), QString::fromUtf8(*c.sshType)));
    EXPECT_EQ(host.color(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules,
                         ODNMHostColour,
                         testing::Values(ColourCase{"failed at a high score", "failed", 0.95, ODColor::amber},
                                         ColourCase{"success", "success", 0.95, ODColor::green},
                                         ColourCase{"invalid user", "invalid_user", 0, ODColor::red},
                                         ColourCase{"probe", "probe", 0, ODColor::red},
                                         ColourCase{"0.6", std::nullopt, 0.6, ODColor::red},
                                         ColourCase{"agent's 1.4", std::nullopt, 1.4, ODColor::red},
                                         ColourCase{"0.3", std::nullopt, 0.3, ODColor::amber},
                                         ColourCase{"0.05", std::nullopt, 0.05, ODNMThreatColor::paleAmber},
                                         ColourCase{"0", std::nullopt, 0, ODColor::teal},
                                         ColourCase{"negative", std::nullopt, -0.5, ODColor::teal},
                                         ColourCase{"no number", std::nullopt, std::nan(""), ODColor::teal}),
                         [](const testing::TestParamInfo<ColourCase>& info) { return std::to_string(info.index); });

TEST(ODNMHostColour, PaleAmberIsTheThreatModelsOwnColour)
{
    EXPECT_EQ(ODNMThreatColor::paleAmber, QColor(0xFD, 0xE6, 0x8A));
}

TEST(ODNMHost, DominantSourceHasTheHighestScoreThenMostAttemptsThenComesFirst)
{
    ODNMHost host;
    EXPECT_FALSE(host.dominantSSH());
    host.sshEvents = {ssh(QStringLiteral("first"), QStringLiteral("x"), QStringLiteral("failed"), 3, 0.5),
                      ssh(QStringLiteral("tie"), QStringLiteral("x"), QStringLiteral("success"), 3, 0.5)};
    EXPECT_EQ(host.dominantSSH()->id, QStringLiteral("first"));
    EXPECT_EQ(host.color(), ODColor::amber);
    host.sshEvents.append(ssh(QStringLiteral("more"), QStringLiteral("x"), QStringLiteral("success"), 9, 0.5));
    EXPECT_EQ(host.dominantSSH()->id, QStringLiteral("more"));
    EXPECT_EQ(host.color(), ODColor::green);
    host.sshEvents.append(ssh(QStringLiteral("worse"), QStringLiteral("x"), QStringLiteral("invalid_user"), 1, 0.7));
    EXPECT_EQ(host.dominantSSH()->id, QStringLiteral("worse"));
}

TEST(ODNMHost, PlaceAndFirstSightingComeFromTheFirstPresentValues)
{
    ODNMHost host;
    EXPECT_FALSE(host.countryCode());
    EXPECT_FALSE(host.firstSeen());
    EXPECT_FALSE(host.isInbound());

    NetworkConnectionStat bare = socket(QStringLiteral("203.0.113.1:443"), std::nullopt, QStringLiteral("IN"));
    NetworkConnectionStat placed = socket(QStringLiteral("203.0.113.1:80"), std::nullopt, QStringLiteral("out"));
    placed.countryCode = QStringLiteral("DE");
    SSHAuthEvent early = ssh(QStringLiteral("a"), QStringLiteral("203.0.113.1"));
    early.countryName = QStringLiteral("Germany");
    early.asnLabel = QStringLiteral("AS3320");
    early.countryCode = QStringLiteral("AT");
    early.firstSeen = at(-100);
    SSHAuthEvent late = ssh(QStringLiteral("b"), QStringLiteral("203.0.113.1"));
    late.firstSeen = at(50);
    host.connections = {bare, placed};
    EXPECT_FALSE(host.isInbound()); // only "in" exactly
    host.sshEvents = {late, early, ssh(QStringLiteral("c"), QStringLiteral("203.0.113.1"))};

    EXPECT_EQ(host.countryCode(), QStringLiteral("DE"));
    EXPECT_EQ(host.countryName(), QStringLiteral("Germany"));
    EXPECT_EQ(host.asnLabel(), QStringLiteral("AS3320"));
    EXPECT_EQ(host.firstSeen(), at(-100));
    EXPECT_TRUE(host.isInbound());
}

TEST(ODNMLayoutMemo, KeepsTheHostListPerServerAndSummaryTime)
{
    ODNMLayoutMemo memo;
    const NetworkSummary one = summary(QStringLiteral("node1"), 0, {socket(QStringLiteral("203.0.113.1:443"))});
    const NetworkSummary sameTime = summary(QStringLiteral("node1"), 0, {socket(QStringLiteral("203.0.113.2:443"))});
    const NetworkSummary otherServer = summary(QStringLiteral("node2"), 0, {socket(QStringLiteral("203.0.113.3:1"))});
    const NetworkSummary later = summary(QStringLiteral("node1"), 2, {socket(QStringLiteral("203.0.113.4:443"))});

    EXPECT_EQ(idsOf(memo.cachedHosts(one)), QStringList{"host-203.0.113.1"});
    EXPECT_EQ(idsOf(memo.cachedHosts(sameTime)), QStringList{"host-203.0.113.1"});
    EXPECT_EQ(idsOf(memo.cachedHosts(otherServer)), QStringList{"host-203.0.113.3"});
    EXPECT_EQ(idsOf(memo.cachedHosts(later)), QStringList{"host-203.0.113.4"});
}

struct SizesCase {
    QSizeF area;
    NetworkFigures::Sizes expected;
};

class NetworkSizes : public testing::TestWithParam<SizesCase> { };

TEST_P(NetworkSizes, BandCardsAndInspectorKeepTheirBounds)
{
    EXPECT_EQ(NetworkFigures::sizes(GetParam().area), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Areas,
                         NetworkSizes,
                         testing::Values(SizesCase{QSizeF(1000, 700), {132, 106, 300}},
                                         SizesCase{QSizeF(2000, 1200), {186, 160, 384}},
                                         SizesCase{QSizeF(std::nan(""), std::numeric_limits<qreal>::infinity()),
                                                   {186, 160, 384}},
                                         SizesCase{QSizeF(0, -4), {186, 160, 384}}));

TEST(NetworkFigures, ShowsTheChosenServerElseTheFirst)
{
    const QList<NetworkSummary> both{summary(QStringLiteral("node1"), 0), summary(QStringLiteral("node2"), 0)};
    EXPECT_EQ(NetworkFigures::activeSummary(both, QStringLiteral("node2"))->serverName, QStringLiteral("node2"));
    EXPECT_EQ(NetworkFigures::activeSummary(both, std::nullopt)->serverName, QStringLiteral("node1"));
    EXPECT_EQ(NetworkFigures::activeSummary({both[0]}, QStringLiteral("node2"))->serverName, QStringLiteral("node1"));
    EXPECT_EQ(NetworkFigures::activeSummary(both, QStringLiteral("NODE2"))->serverName, QStringLiteral("node1"));
    EXPECT_FALSE(NetworkFigures::activeSummary({}, QStringLiteral("node1")));
}

} // namespace
} // namespace kestrov
