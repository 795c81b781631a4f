#include "screens/network/ODNMLiveState.h"
#include "ScopedCommaLocale.h"
#include "design/tokens/ODColor.h"
#include "network/NetworkFixtures.h"
#include "screens/network/ODNMThreatColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace network_test;

QString clockAt(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("HH:mm:ss"));
}

QStringList textsOf(const QList<ODLogLine>& lines)
{
    QStringList texts;
    for (const ODLogLine& line : lines)
        texts.append(line.text);
    return texts;
}

NetworkInterfaceStat interface(const QString& name, qint64 rx, qint64 tx)
{
    NetworkInterfaceStat stat;
    stat.name = name;
    stat.rxBytes = rx;
    stat.txBytes = tx;
    return stat;
}

TEST(ODNMLiveState, TheFirstSummaryOnlyMarksItsSocketsAsAlwaysThere)
{
    ODNMLiveState state;
    const NetworkSummary first
        = summary(QStringLiteral("node1"), 0, {socket(QStringLiteral("203.0.113.1:443"))}, {}, 1000, 1000);
    state.updateLiveSeries(first, at(0));

    EXPECT_EQ(state.lastObservedSummary, first);
    EXPECT_EQ(state.firstAppearance, (ODNMFirstAppearance{{first.connections[0].id(), odnmDistantPast()}}));
    EXPECT_TRUE(odnmDistantPast().isValid());
    EXPECT_TRUE(state.rxRateSeries.isEmpty());
    EXPECT_TRUE(state.tickerLines.isEmpty());
    EXPECT_TRUE(state.meteors.isEmpty());
}

TEST(ODNMLiveState, RatesAreTheGrowthOverTheSecondsBetweenSummaries)
{
    ODNMLiveState state;
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0, {}, {}, 1000, 1000), at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 10, {}, {}, 5'001'000, 1'001'000), at(10));

    EXPECT_DOUBLE_EQ(state.currentRxRate, 500'000);
    EXPECT_DOUBLE_EQ(state.currentTxRate, 100'000);
    EXPECT_EQ(state.rxRateSeries, QList<double>{500'000});
    EXPECT_EQ(state.txRateSeries, QList<double>{100'000});
}

TEST(ODNMLiveState, TheSeriesKeepsTheLatestThirtyRates)
{
    ODNMLiveState state;
    qint64 total = 0;
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0), at(0));
    for (int k = 1; k <= 31; ++k) {
        total += 100 * k;
        state.updateLiveSeries(summary(QStringLiteral("node1"), k, {}, {}, total, 0), at(k));
    }
    ASSERT_EQ(state.rxRateSeries.size(), 30);
    EXPECT_DOUBLE_EQ(state.rxRateSeries.first(), 200);
    EXPECT_DOUBLE_EQ(state.rxRateSeries.last(), 3100);

    QList<double> series{1, 2};
    odnmAppendCapped(series, 3, 2);
    EXPECT_EQ(series, (QList<double>{2, 3}));
    odnmAppendCapped(series, 4, 0);
    EXPECT_TRUE(series.isEmpty());
}

TEST(ODNMLiveState, ASummaryTooSoonChangesNothingAndTheNextCountsFromTheLastObserved)
{
    ODNMLiveState state;
    const NetworkSummary first = summary(QStringLiteral("node1"), 0, {}, {}, 0, 0);
    state.updateLiveSeries(first, at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0.1, {socket(QStringLiteral("203.0.113.1:1"))}, {}, 1000),
                           at(0.1));
    EXPECT_EQ(state.lastObservedSummary, first);
    EXPECT_TRUE(state.rxRateSeries.isEmpty());
    EXPECT_TRUE(state.tickerLines.isEmpty());

    // An older summary is too soon as well.
    state.updateLiveSeries(summary(QStringLiteral("node1"), -5, {}, {}, 9000), at(0.2));
    EXPECT_EQ(state.lastObservedSummary, first);

    state.updateLiveSeries(summary(QStringLiteral("node1"), 2, {}, {}, 2000), at(2));
    EXPECT_EQ(state.rxRateSeries, QList<double>{1000});
}

TEST(ODNMLiveState, ACounterResetKeepsTheLastRate)
{
    ODNMLiveState state;
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0, {}, {}, 1000, 1000), at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 2, {}, {}, 3000, 1000), at(2));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 4, {}, {}, 100, 1400), at(4));

    EXPECT_DOUBLE_EQ(state.currentRxRate, 1000);
    EXPECT_EQ(state.rxRateSeries, QList<double>{1000});
    EXPECT_DOUBLE_EQ(state.currentTxRate, 200);
    EXPECT_EQ(state.txRateSeries, (QList<double>{0, 200}));
}

TEST(ODNMLiveState, InterfaceRatesTakeTheFirstOfARepeatedNameAndKeepVanishedOnes)
{
    ODNMLiveState state;
    NetworkSummary first = summary(QStringLiteral("node1"), 0);
    first.interfaces = {interface(QStringLiteral("eth0"), 100, 500), interface(QStringLiteral("eth0"), 0, 0),
                        interface(QStringLiteral("wg0"), 10, 10)};
    NetworkSummary second = summary(QStringLiteral("node1"), 10);
    second.interfaces = {interface(QStringLiteral("eth0"), 1100, 400), interface(QStringLiteral("wg0"), 210, 110),
                         interface(QStringLiteral("new0"), 5000, 5000)};
    NetworkSummary third = summary(QStringLiteral("node1"), 20);
    third.interfaces = {interface(QStringLiteral("eth0"), 2100, 600)};

    state.updateLiveSeries(first, at(0));
    state.updateLiveSeries(second, at(10));
    EXPECT_EQ(state.interfaceRxRates, (QHash<QString, double>{{"eth0", 100}, {"wg0", 20}}));
    EXPECT_EQ(state.interfaceTxRates, (QHash<QString, double>{{"wg0", 10}})); // eth0's send counter went back

    state.updateLiveSeries(third, at(20));
    EXPECT_EQ(state.interfaceRxRates, (QHash<QString, double>{{"eth0", 100}, {"wg0", 20}}));
    EXPECT_EQ(state.interfaceTxRates, (QHash<QString, double>{{"eth0", 20}, {"wg0", 10}}));
}

TEST(ODNMLiveState, TheInterfaceIndexKeepsTheFirstOfARepeatedName)
{
    const QHash<QString, NetworkInterfaceStat> index
        = odnmInterfaceIndex({interface(QStringLiteral("eth0"), 1, 1), interface(QStringLiteral("ETH0"), 2, 2),
                              interface(QStringLiteral("eth0"), 3, 3)});
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index.value(QStringLiteral("eth0")).rxBytes, 1);
    EXPECT_EQ(index.value(QStringLiteral("ETH0")).rxBytes, 2);
    EXPECT_TRUE(odnmInterfaceIndex({}).isEmpty());
}

TEST(ODNMLiveState, ASocketThatChangesStateClosesItsOldIdAndOpensItsNewOne)
{
    ODNMLiveState state;
    const NetworkConnectionStat syn = socket(QStringLiteral("203.0.113.9:443"), std::nullopt, QStringLiteral("out"),
                                             std::nullopt, QStringLiteral("SYN-SENT"));
    NetworkConnectionStat established = syn;
    established.state = QStringLiteral("ESTAB");
    established.countryName = QStringLiteral("Germany");
    established.countryCode = QStringLiteral("DE");
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0, {syn}), at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 2, {established}), at(2.5));

    ASSERT_EQ(state.tickerLines.size(), 2);
    const ODLogLine& closed = state.tickerLines[0];
    const ODLogLine& opened = state.tickerLines[1];
    EXPECT_EQ(closed.text, QStringLiteral("closed 203.0.113.9:443 · syn-sent → gone"));
    EXPECT_EQ(closed.tint, ODColor::textFaint);
    EXPECT_EQ(closed.id, QStringLiteral("close-") + syn.id() + QStringLiteral("-1797242402.5"));
    EXPECT_EQ(opened.text, QStringLiteral("▲ outbound 203.0.113.9:443 · Germany · DE"));
    EXPECT_EQ(opened.tint, ODColor::teal);
    EXPECT_EQ(opened.id, QStringLiteral("open-") + established.id() + QStringLiteral("-1797242402.5"));
    EXPECT_EQ(opened.time, clockAt(at(2.5)));
    EXPECT_EQ(state.firstAppearance, (ODNMFirstAppearance{{established.id(), at(2.5)}}));
}

struct OpenedCase {
    const char* name;
    NetworkConnectionStat connection;
    const char* text;
    QColor tint;
};

class ODNMOpenedLine : public testing::TestWithParam<OpenedCase> { };

TEST_P(ODNMOpenedLine, NamesDirectionAddressPlaceAndThreat)
{
    ODNMLiveState state;
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0), at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 2, {GetParam().connection}), at(2));
    ASSERT_EQ(state.tickerLines.size(), 1);
    EXPECT_EQ(state.tickerLines[0].text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(state.tickerLines[0].tint, GetParam().tint);
}

NetworkConnectionStat withPlace(NetworkConnectionStat c,
                                std::optional<QString> asn,
                                std::optional<QString> country,
                                std::optional<QString> code)
{
    c.asnLabel = std::move(asn);
    c.countryName = std::move(country);
    c.countryCode = std::move(code);
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Sockets,
    ODNMOpenedLine,
    testing::Values(OpenedCase{"inbound, unknown net", socket("203.0.113.5:51000", std::nullopt, QStringLiteral("in")),
                               "▼ inbound 203.0.113.5:51000 · unknown net", ODColor::teal},
                    OpenedCase{"no direction, network label first",
                               withPlace(socket("203.0.113.5:443", 0.42),
                                         QStringLiteral("AS64500 Example"),
                                         QStringLiteral("Germany"),
                                         QStringLiteral("DE")),
                               "session 203.0.113.5:443 · AS64500 Example · DE · threat 0.42", ODColor::amber},
                    OpenedCase{"other direction word", socket("203.0.113.5:443", 0.05, QStringLiteral("both")),
                               "session 203.0.113.5:443 · unknown net · threat 0.05", ODNMThreatColor::paleAmber},
                    OpenedCase{"agent score above 1", socket("203.0.113.5:443", 1.4, QStringLiteral("out")),
                               "▲ outbound 203.0.113.5:443 · unknown net · threat 1.40", ODColor::red}),
    [](const testing::TestParamInfo<OpenedCase>& info) { return std::to_string(info.index); });

TEST(ODNMLiveState, AGrownSignInCountGivesOneLineAndOneMeteor)
{
    ODNMLiveState state;
    SSHAuthEvent source = ssh(QStringLiteral("src"), QStringLiteral("203.0.113.50"), QStringLiteral("failed"), 3);
    source.lastSeen = at(1);
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0), at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 2, {}, {source}), at(2));

    ASSERT_EQ(state.tickerLines.size(), 1);
    EXPECT_EQ(state.tickerLines[0].id, QStringLiteral("ssh-src-3"));
    EXPECT_EQ(state.tickerLines[0].text, QStringLiteral("sshd: failed password for root from 203.0.113.50 ×3"));
    EXPECT_EQ(state.tickerLines[0].time, clockAt(at(1)));
    EXPECT_EQ(state.tickerLines[0].tint, ODColor::amber);
    ASSERT_EQ(state.meteors.size(), 1);
    EXPECT_EQ(state.meteors[0].sshID, QStringLiteral("src"));
    EXPECT_EQ(state.meteors[0].startedAt, at(2));
    EXPECT_EQ(state.meteors[0].color, ODColor::amber);

    state.updateLiveSeries(summary(QStringLiteral("node1"), 4, {}, {source}), at(4));
    EXPECT_EQ(state.tickerLines.size(), 1);

    source.attemptCount = 5;
    source.type = QStringLiteral("invalid_user");
    source.lastSeen.reset();
    state.updateLiveSeries(summary(QStringLiteral("node1"), 6, {}, {source}), at(6));
    ASSERT_EQ(state.tickerLines.size(), 2);
    EXPECT_EQ(state.tickerLines[0].text, QStringLiteral("sshd: invalid user root from 203.0.113.50 ×2"));
    EXPECT_EQ(state.tickerLines[0].time, clockAt(at(6))); // without a last sighting: the summary's time
    EXPECT_EQ(state.tickerLines[0].tint, ODColor::red);
    // The first meteor is older than 3 s by now.
    ASSERT_EQ(state.meteors.size(), 1);
    EXPECT_EQ(state.meteors[0].startedAt, at(6));

    source.attemptCount = 4; // a shrunk count adds nothing
    state.updateLiveSeries(summary(QStringLiteral("node1"), 8, {}, {source}), at(8));
    EXPECT_EQ(state.tickerLines.size(), 2);
}

TEST(ODNMLiveState, ASourceListedTwiceBeforeCountsWithItsLargerCount)
{
    ODNMLiveState state;
    const SSHAuthEvent five = ssh(QStringLiteral("dup"), QStringLiteral("203.0.113.50"), QStringLiteral("success"), 5);
    const SSHAuthEvent two = ssh(QStringLiteral("dup"), QStringLiteral("203.0.113.50"), QStringLiteral("success"), 2);
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0, {}, {five, two}), at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 2, {}, {five}), at(2));
    EXPECT_TRUE(state.tickerLines.isEmpty());

    SSHAuthEvent six = five;
    six.attemptCount = 6;
    state.updateLiveSeries(summary(QStringLiteral("node1"), 4, {}, {two, six}), at(4));
    ASSERT_EQ(state.tickerLines.size(), 1);
    EXPECT_EQ(state.tickerLines[0].text, QStringLiteral("sshd: accepted publickey for root from 203.0.113.50 ×1"));
    EXPECT_EQ(state.tickerLines[0].tint, ODColor::green);
}

TEST(ODNMLiveState, MeteorsLiveThreeSecondsAndAtMostSixRemain)
{
    ODNMLiveState state;
    QList<SSHAuthEvent> sources;
    for (int i = 0; i < 8; ++i)
        sources.append(ssh(QStringLiteral("e%1").arg(i), QStringLiteral("203.0.113.%1").arg(i)));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0), at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 2, {}, sources), at(2));

    QStringList ids;
    for (const ODNMMeteor& meteor : state.meteors)
        ids.append(meteor.sshID);
    EXPECT_EQ(ids, (QStringList{"e2", "e3", "e4", "e5", "e6", "e7"}));
    EXPECT_NE(state.meteors[0].id, state.meteors[1].id);

    // Exactly 3 s later they stay; a moment more and they go.
    state.updateLiveSeries(summary(QStringLiteral("node1"), 5, {}, sources), at(5));
    EXPECT_EQ(state.meteors.size(), 6);
    state.updateLiveSeries(summary(QStringLiteral("node1"), 5.5, {}, sources), at(5.001));
    EXPECT_TRUE(state.meteors.isEmpty());
}

TEST(ODNMLiveState, TheTickerPutsSignInsThenClosedThenOpenedNewestFirstAndKeepsForty)
{
    ODNMLiveState state;
    const NetworkConnectionStat a = socket(QStringLiteral("203.0.113.1:1"));
    const NetworkConnectionStat b = socket(QStringLiteral("203.0.113.2:1"));
    const NetworkConnectionStat c = socket(QStringLiteral("203.0.113.3:1"));
    const NetworkConnectionStat d = socket(QStringLiteral("203.0.113.4:1"));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0, {a, b}), at(0));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 2, {c, d, d},
                                   {ssh(QStringLiteral("x"), QStringLiteral("203.0.113.8")),
                                    ssh(QStringLiteral("y"), QStringLiteral("203.0.113.9"))}),
                           at(2));

    // The repeated socket d gets one line.
    EXPECT_EQ(textsOf(state.tickerLines),
              (QStringList{"sshd: failed password for root from 203.0.113.9 ×1",
                           "sshd: failed password for root from 203.0.113.8 ×1", "closed 203.0.113.2:1 · estab → gone",
                           "closed 203.0.113.1:1 · estab → gone", "session 203.0.113.4:1 · unknown net",
                           "session 203.0.113.3:1 · unknown net"}));

    QList<NetworkConnectionStat> many{c, d};
    for (int i = 0; i < 45; ++i)
        many.append(socket(QStringLiteral("198.51.100.%1:443").arg(i)));
    state.updateLiveSeries(summary(QStringLiteral("node1"), 4, many), at(4));
    ASSERT_EQ(state.tickerLines.size(), 40);
    EXPECT_EQ(state.tickerLines.first().text, QStringLiteral("session 198.51.100.44:443 · unknown net"));
    EXPECT_EQ(state.tickerLines.last().text, QStringLiteral("session 198.51.100.5:443 · unknown net"));
}

TEST(ODNMLiveState, AnotherServerStartsAfreshAtOnce)
{
    ODNMLiveState state;
    const NetworkConnectionStat mine = socket(QStringLiteral("203.0.113.1:443"));
    const NetworkConnectionStat theirs = socket(QStringLiteral("198.51.100.7:443"));
    NetworkSummary first = summary(QStringLiteral("node1"), 0, {}, {}, 0, 0);
    first.interfaces = {interface(QStringLiteral("eth0"), 0, 0)};
    NetworkSummary second = summary(QStringLiteral("node1"), 2, {mine},
                                    {ssh(QStringLiteral("x"), QStringLiteral("203.0.113.8"))}, 1000, 1000);
    second.interfaces = {interface(QStringLiteral("eth0"), 100, 100)};
    EXPECT_TRUE(state.observe(first, at(0)));
    EXPECT_TRUE(state.observe(second, at(2)));
    EXPECT_FALSE(state.observe(second, at(2.5))); // the same summary again feeds nothing
    ASSERT_FALSE(state.tickerLines.isEmpty());

    // Another server's summary of the same time is fed too.
    const NetworkSummary other = summary(QStringLiteral("node2"), 2, {theirs}, {}, 50, 50);
    EXPECT_TRUE(state.observe(other, at(3)));
    EXPECT_TRUE(state.rxRateSeries.isEmpty());
    EXPECT_TRUE(state.txRateSeries.isEmpty());
    EXPECT_EQ(state.currentRxRate, 0);
    EXPECT_EQ(state.currentTxRate, 0);
    EXPECT_TRUE(state.interfaceRxRates.isEmpty());
    EXPECT_TRUE(state.interfaceTxRates.isEmpty());
    EXPECT_TRUE(state.tickerLines.isEmpty());
    EXPECT_TRUE(state.meteors.isEmpty());
    EXPECT_EQ(state.firstAppearance, (ODNMFirstAppearance{{theirs.id(), odnmDistantPast()}}));
    EXPECT_EQ(state.lastObservedSummary, other);

    // Its existing socket never shows as opened; a new one does.
    const NetworkConnectionStat fresh = socket(QStringLiteral("198.51.100.8:443"));
    EXPECT_TRUE(state.observe(summary(QStringLiteral("node2"), 4, {theirs, fresh}, {}, 50, 50), at(4)));
    EXPECT_EQ(textsOf(state.tickerLines), QStringList{"session 198.51.100.8:443 · unknown net"});
}

TEST(ODNMLiveState, FiguresIgnoreTheUsersNumberFormat)
{
    const test::ScopedCommaLocale german;
    if (!german.active())
        GTEST_SKIP() << "no German locale on this machine";
    ODNMLiveState state;
    state.updateLiveSeries(summary(QStringLiteral("node1"), 0), at(0));
    state.updateLiveSeries(
        summary(QStringLiteral("node1"), 2, {socket(QStringLiteral("203.0.113.5:443"), 0.42)},
                {ssh(QStringLiteral("x"), QStringLiteral("203.0.113.8"), QStringLiteral("failed"), 12345)}),
        at(2.5));
    EXPECT_EQ(textsOf(state.tickerLines),
              (QStringList{"sshd: failed password for root from 203.0.113.8 ×12345",
                           "session 203.0.113.5:443 · unknown net · threat 0.42"}));
    EXPECT_TRUE(state.tickerLines[1].id.endsWith(QStringLiteral("-1797242402.5")));
}

} // namespace
} // namespace kestrov
