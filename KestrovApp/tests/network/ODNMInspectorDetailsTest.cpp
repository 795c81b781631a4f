#include "design/tokens/ODColor.h"
#include "network/NetworkFixtures.h"
#include "screens/network/NetworkDetailFigures.h"
#include "screens/network/ODNMThreatColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace network_test;
namespace F = NetworkDetailFigures;

ODNMHost scoredHost(const QString& ip, double score, qint64 attempts, int sockets = 1, int sources = 0)
{
    ODNMHost h;
    h.id = "host-" + ip;
    h.ip = ip;
    h.score = score;
    h.attempts = attempts;
    for (int i = 0; i < sockets; ++i)
        h.connections.append(socket(ip + ":" + QString::number(40000 + i)));
    for (int i = 0; i < sources; ++i)
        h.sshEvents.append(ssh("s" + QString::number(i), ip));
    return h;
}

QStringList ids(const QList<ODNMRiskItem>& items)
{
    QStringList out;
    for (const ODNMRiskItem& item : items)
        out << item.ip;
    return out;
}

TEST(ODNMRiskItems, SevenHostsGiveSixByScoreThenAttemptsKeepingTies)
{
    const QList<ODNMHost> hosts{scoredHost("a", 0.9, 1), scoredHost("b", 0.9, 5), scoredHost("c", 0.8, 0),
                                scoredHost("d", 0.6, 0), scoredHost("e", 0.6, 0), scoredHost("f", 0.3, 0),
                                scoredHost("g", 0.1, 0)};
    EXPECT_EQ(ids(odnmRiskItems(hosts)), QStringList({"b", "a", "c", "d", "e", "f"}));
}

TEST(ODNMRiskItems, HostsOfScoreZeroFillTheListByAttemptsButHostsWithoutSignalsNever)
{
    const QList<ODNMHost> hosts{scoredHost("a", 0, 0), scoredHost("b", 0, 3, 0, 1), scoredHost("c", 0.4, 0),
                                scoredHost("empty", 0.9, 0, 0, 0)};
    const QList<ODNMRiskItem> items = odnmRiskItems(hosts);
    EXPECT_EQ(ids(items), QStringList({"c", "b", "a"}));
    EXPECT_EQ(items[2].score, 0);
    EXPECT_EQ(items[2].id, "host-a");
}

TEST(ODNMRiskItems, TheDetailLineCountsEventsAndSocketsAndEndsInTheNetwork)
{
    ODNMHost one = scoredHost("198.51.100.1", 0.5, 1, 1, 1);
    EXPECT_EQ(odnmRiskItems({one}).value(0).sub, "ssh ×1 over 1 event · 1 socket · unknown");
    ODNMHost many = scoredHost("198.51.100.2", 0.5, 14, 2, 3);
    many.sshEvents[1].countryName = "Germany";
    many.connections[1].asnLabel = "AS64500 Example";
    EXPECT_EQ(odnmRiskItems({many}).value(0).sub, "ssh ×14 over 3 events · 2 sockets · AS64500 Example");
    ODNMHost coded = scoredHost("198.51.100.3", 0.5, 0);
    coded.connections[0].countryCode = "DE";
    EXPECT_EQ(odnmRiskItems({coded}).value(0).sub, "1 socket · DE");
    EXPECT_EQ(odnmRiskItems({coded}).value(0).color, coded.color());
}

NetworkInsight insight(AlertSeverity severity, const QString& title)
{
    return {title, severity, title, "detail"};
}

TEST(ODNMSummaryFigures, ShowsTheSourceTheFirstFourInsightsAndTheRisks)
{
    NetworkSummary s = summary("lab", 0);
    s.aiSummary = "Two sources guess passwords.";
    s.insights = {insight(AlertSeverity::info, "i"),     insight(AlertSeverity::warning, "w"),
                  insight(AlertSeverity::critical, "c"), insight(AlertSeverity::info, "4"),
                  insight(AlertSeverity::critical, "5"), insight(AlertSeverity::critical, "6")};
    const F::Summary figures = F::summary(s, {});
    EXPECT_EQ(figures.heading, "SSH-NETWORK-RULES · LIVE SUMMARY");
    EXPECT_EQ(figures.text, "Two sources guess passwords.");
    ASSERT_EQ(figures.chips.size(), 4);
    EXPECT_EQ(figures.chips[0], (F::InsightChip{"i", ODColor::lightPurple, ODColor::purple}));
    EXPECT_EQ(figures.chips[1], (F::InsightChip{"⚠ w", ODColor::amberLight, ODColor::amber}));
    EXPECT_EQ(figures.chips[2], (F::InsightChip{"⚠ c", ODColor::red, ODColor::red}));
    EXPECT_TRUE(figures.risks.isEmpty());
    s.summarySource.clear();
    EXPECT_EQ(F::summary(s, {}).heading, " · LIVE SUMMARY");
}

struct LevelCase {
    double score;
    const char* badge;
    QColor color;
};

class ODNMConnectionLevel : public testing::TestWithParam<LevelCase> { };

TEST_P(ODNMConnectionLevel, BadgeAndColourFollowTheScore)
{
    const F::Connection figures = F::connection(socket("203.0.113.7:51234", GetParam().score), summary("lab", 0));
    EXPECT_EQ(figures.header.badge, GetParam().badge);
    EXPECT_EQ(figures.header.color, GetParam().color);
    EXPECT_EQ(figures.gauge.color, GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Scores,
                         ODNMConnectionLevel,
                         testing::Values(LevelCase{0.6, "HIGH", ODColor::red},
                                         LevelCase{0.3, "MEDIUM", ODColor::amber},
                                         LevelCase{0.45, "MEDIUM", ODColor::amber},
                                         LevelCase{0.1, "LOW", ODNMThreatColor::paleAmber},
                                         LevelCase{0, "NORMAL", ODColor::teal}));

const QString attributed = "Attributed connection with a matched process owner. Behavior consistent with lab baseline.";
const QString unattributed
    = "Unattributed remote peer. No owning process — the kernel accepted the socket but nothing userland claims it.";
const QString unmatched = "No owning process matched this socket — verify with ss -tunap on the server.";

TEST(ODNMConnectionFigures, TheHeadlineGoesByProcessThenScore)
{
    const NetworkSummary s = summary("lab", 0);
    EXPECT_EQ(F::connection(socket("203.0.113.7:1", 0.45, {}, QString("")), s).gauge.headline, attributed);
    EXPECT_EQ(F::connection(socket("203.0.113.7:1", 0.45), s).gauge.headline, unattributed);
    EXPECT_EQ(F::connection(socket("203.0.113.7:1", 0.1), s).gauge.headline, unmatched);
}

TEST(ODNMConnectionFigures, AHighScoreIsNeverCalledBaseline)
{
    const QString headline
        = F::connection(socket("203.0.113.7:1", 0.6, {}, QString("sshd")), summary("lab", 0)).gauge.headline;
    EXPECT_EQ(headline,
              "Attributed connection with a matched process owner. Its threat score of 0.60 is at the high "
              "level.");
    EXPECT_FALSE(headline.contains("baseline"));
}

TEST(ODNMConnectionFigures, FactsNameEveryFieldOrItsFallback)
{
    NetworkConnectionStat c = socket("203.0.113.7:51234", 0.2, QString("in"), QString("sshd"), "ESTAB", "10.0.0.5:22");
    c.pid = 812;
    c.countryCode = "de";
    F::Connection figures = F::connection(c, summary("lab", 0));
    EXPECT_EQ(figures.header.ip, "203.0.113.7");
    EXPECT_EQ(figures.header.flag, QString::fromUtf8("🇩🇪"));
    EXPECT_EQ(figures.header.country, "de");
    EXPECT_EQ(figures.header.asn, "unknown network");
    EXPECT_EQ(figures.header.badge, "LOW · INBOUND");
    EXPECT_EQ(figures.facts,
              (QList<ODConfigRow>{{"Proto / State", "tcp · ESTAB"},
                                  {"Direction", "inbound ▼"},
                                  {"Local Socket", "10.0.0.5:22"},
                                  {"Remote", "203.0.113.7:51234"},
                                  {"Process", "sshd[812]"},
                                  {"User", "— unmatched —"},
                                  {"Geo", "de"}}));

    NetworkConnectionStat bare = socket("203.0.113.7:51234", 0, QString("IN"));
    bare.username = "alice";
    figures = F::connection(bare, summary("lab", 0));
    EXPECT_EQ(figures.header.country, "unknown");
    EXPECT_EQ(figures.header.badge, "NORMAL · OUTBOUND");
    EXPECT_EQ(figures.facts.size(), 6) << "no Geo row without country data";
    EXPECT_EQ(figures.facts[1].value, "outbound ▲");
    EXPECT_EQ(figures.facts[4].value, "— none —");
    EXPECT_EQ(figures.facts[5].value, "alice");
    EXPECT_EQ(F::connection(socket("203.0.113.7:1"), summary("lab", 0)).facts[1].value, "—");
    EXPECT_EQ(F::connection(socket("203.0.113.7:1"), summary("lab", 0)).header.badge, "NORMAL");
}

TEST(ODNMConnectionFigures, TheCardTakesTheAgentsAnalysisByItsExactKeyElseComposesOne)
{
    NetworkConnectionStat c = socket("203.0.113.7:51234", 0.2, {}, QString("nginx"), "ESTAB", "10.0.0.5:443");
    c.asnLabel = "AS64500";
    NetworkSummary s = summary("lab", 0);
    PacketThreatAnalysis upper;
    upper.connectionKey = "TCP-203.0.113.7:51234-10.0.0.5:443";
    upper.ipRangeInfo = "upper";
    s.packetAnalyses = {upper};
    EXPECT_EQ(F::connection(c, s).card,
              (F::PacketCard{"AS64500", "HTTPS (port 443) — owned by nginx. Network: AS64500."}));
    PacketThreatAnalysis first;
    first.connectionKey = "tcp-203.0.113.7:51234-10.0.0.5:443";
    first.ipRangeInfo = "203.0.113.0/24";
    first.reasoning = "first";
    PacketThreatAnalysis second = first;
    second.reasoning = "second";
    s.packetAnalyses = {upper, first, second};
    EXPECT_EQ(F::connection(c, s).card, (F::PacketCard{"203.0.113.0/24", "first"}));
}

ODNMHost hostOf(QList<NetworkConnectionStat> sockets, QList<SSHAuthEvent> sources)
{
    const QList<ODNMHost> hosts = odnmBuildHosts(sockets, sources);
    EXPECT_EQ(hosts.size(), 1);
    return hosts.value(0);
}

TEST(ODNMHostFigures, ThreeSourcesOnlySortByAttemptsAndExplainTheWorstSource)
{
    SSHAuthEvent a = ssh("a", "203.0.113.9", "failed", 5, 0.4);
    SSHAuthEvent b = ssh("b", "203.0.113.9", "invalid_user", 20, 0.7);
    SSHAuthEvent c = ssh("c", "203.0.113.9", "success", 5, 0.2);
    a.countryName = "Germany";
    a.countryCode = "DE";
    const ODNMHost h = hostOf({}, {a, b, c});
    NetworkSummary s = summary("lab", 0, {}, {a, b, c});
    const F::Host figures = F::host(h, s, at(0));
    EXPECT_EQ(figures.header.badge, "HIGH · 3 SIGNALS");
    EXPECT_EQ(figures.header.flag, QString::fromUtf8("🇩🇪"));
    EXPECT_EQ(figures.header.country, "Germany");
    EXPECT_EQ(figures.gauge.headline,
              "One host, 3 signals. 30 ssh attempts across 3 event kinds. Score is the worst of them.");
    EXPECT_EQ(figures.facts,
              (QList<ODConfigRow>{{"Sockets", "0"},
                                  {"SSH Events", "3"},
                                  {"SSH Attempts", "×30"},
                                  {"Direction", "inbound ▼"},
                                  {"ASN", "—"},
                                  {"Geo", "Germany DE"},
                                  {"First Seen", "—"},
                                  {"Threat", "0.70 / 1.00"}}));
    ASSERT_EQ(figures.evidence.size(), 3);
    EXPECT_EQ(figures.evidence[0], (F::Evidence{"b", ODColor::red, "ssh invalid user", "user root · port 22", "×20"}));
    EXPECT_EQ(figures.evidence[1].id, "a") << "equal counts keep their order";
    EXPECT_EQ(figures.evidence[1].tint, ODColor::amber);
    EXPECT_EQ(figures.evidence[2].tint, ODColor::green);
    ASSERT_TRUE(figures.card);
    EXPECT_EQ(figures.card->range, "Germany");
    EXPECT_TRUE(figures.card->reasoning.startsWith("20 invalid-user probes")) << figures.card->reasoning.toStdString();
}

TEST(ODNMHostFigures, OneSourceAndOneSocketAreSingularAndTheCardIsTheSockets)
{
    SSHAuthEvent e = ssh("e", "203.0.113.9", "failed", 4, 0.9);
    e.firstSeen = at(-720);
    NetworkConnectionStat c = socket("203.0.113.9:5000", {}, QString("out"), QString(""), "ESTAB", "10.0.0.5:8080");
    const F::Host figures = F::host(hostOf({c}, {e}), summary("lab", 0, {c}, {e}), at(0));
    EXPECT_EQ(figures.gauge.headline,
              "One host, 2 signals. 4 ssh attempts across 1 event kind, plus 1 live socket. "
              "Score is the worst of them.");
    EXPECT_EQ(figures.facts[6].value, "12 min ago");
    EXPECT_EQ(figures.evidence[1].detail, "10.0.0.5:8080 ↔ 203.0.113.9:5000 · ") << "an empty process keeps its dot";
    EXPECT_EQ(figures.evidence[1].lead, "tcp estab");
    ASSERT_TRUE(figures.card);
    EXPECT_EQ(figures.card->reasoning, "Port 8080.");
    EXPECT_EQ(figures.card->range, "");
}

TEST(ODNMHostFigures, TwoSocketsTakeTheEarlierOfEqualWorstAndDashTheSSHFacts)
{
    NetworkConnectionStat first = socket("198.51.100.4:1", 0.7, {}, {}, "ESTAB", "10.0.0.5:22");
    NetworkConnectionStat second = socket("198.51.100.4:2", 0.7, {}, {}, "ESTAB", "10.0.0.5:443");
    first.asnLabel = "AS64500";
    const F::Host figures = F::host(hostOf({first, second}, {}), summary("lab", 0, {first, second}), at(0));
    EXPECT_EQ(figures.gauge.headline, "One host holding 2 sockets. Score is the worst of them.");
    EXPECT_EQ(figures.facts[1].value, "—");
    EXPECT_EQ(figures.facts[2].value, "—");
    EXPECT_EQ(figures.facts[3].value, "outbound ▲");
    EXPECT_EQ(figures.evidence[0].trail, "0.70");
    EXPECT_EQ(figures.evidence[0].tint, ODColor::red);
    ASSERT_TRUE(figures.card);
    EXPECT_EQ(figures.card->range, "AS64500");
    EXPECT_TRUE(figures.card->reasoning.startsWith("SSH with no matched process owner"));
}

TEST(ODNMHostFigures, AHostWithoutSignalsHasNoCard)
{
    ODNMHost empty;
    empty.id = "host-x";
    empty.ip = "x";
    const F::Host figures = F::host(empty, summary("lab", 0), at(0));
    EXPECT_EQ(figures.header.badge, "NORMAL · 0 SIGNALS");
    EXPECT_EQ(figures.header.country, "unknown");
    EXPECT_EQ(figures.header.asn, "unknown network");
    EXPECT_EQ(figures.gauge.headline, "One host holding 0 sockets. Score is the worst of them.");
    EXPECT_EQ(figures.facts[5].value, "unknown");
    EXPECT_TRUE(figures.evidence.isEmpty());
    EXPECT_FALSE(figures.card);
}

TEST(ODNMSSHFigures, ShowTypeColourHeadlineFactsAndTheUserTried)
{
    SSHAuthEvent e = ssh("e", "203.0.113.9", "invalid_user", 37, 0.5);
    e.countryCode = "DE";
    e.rawLine = "sshd[1]: Invalid user root";
    F::SSH figures = F::ssh(e, at(0));
    EXPECT_EQ(figures.header.badge, "SSH INVALID USER");
    EXPECT_EQ(figures.header.color, ODColor::red);
    EXPECT_EQ(figures.header.country, "DE");
    EXPECT_EQ(figures.gauge.headline, "Active brute-force source — 37 attempts aggregated from the auth log.");
    EXPECT_EQ(figures.facts,
              (QList<ODConfigRow>{{"Event Type", "invalid_user"},
                                  {"Attempts", "×37"},
                                  {"Last Username", "root"},
                                  {"Port", "22"},
                                  {"ASN", "—"},
                                  {"Geo", "unknown DE"},
                                  {"First Seen", "—"},
                                  {"Threat", "0.50 / 1.00"}}));
    EXPECT_EQ(figures.username, "root ×37");
    EXPECT_EQ(figures.card.range, "");
    EXPECT_EQ(figures.rawLine, "sshd[1]: Invalid user root");

    e.type = "failed";
    e.attemptCount = 1;
    figures = F::ssh(e, at(0));
    EXPECT_EQ(figures.header.color, ODColor::amber);
    EXPECT_EQ(figures.gauge.headline, "Active brute-force source — 1 attempts aggregated from the auth log.");
    e.type = "success";
    e.threatScore = 0.2;
    figures = F::ssh(e, at(0));
    EXPECT_EQ(figures.header.badge, "SSH SUCCESS");
    EXPECT_EQ(figures.header.color, ODColor::green);
    EXPECT_EQ(figures.gauge.headline, "Accepted authentication from a known source.");
    e.threatScore = 0.6;
    EXPECT_EQ(F::ssh(e, at(0)).gauge.headline,
              "Accepted authentication. Its threat score of 0.60 is at the high level.");
}

} // namespace
} // namespace kestrov
