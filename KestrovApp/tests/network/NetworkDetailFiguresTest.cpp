#include "screens/network/NetworkDetailFigures.h"
#include "network/NetworkFixtures.h"
#include "screens/network/NetworkFigures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrov {
namespace {

using namespace network_test;

ODNMHost host(int sockets, int sources)
{
    ODNMHost h;
    h.id = "host-192.0.2.1";
    for (int i = 0; i < sockets; ++i)
        h.connections.append(socket("192.0.2.1:" + QString::number(1000 + i)));
    for (int i = 0; i < sources; ++i)
        h.sshEvents.append(ssh("s" + QString::number(i), "192.0.2.1"));
    return h;
}

struct DetailCase {
    int sockets;
    int sources;
    ODNMInspectorDetail expected;
};

class ODNMInspectorDispatch : public testing::TestWithParam<DetailCase> { };

TEST_P(ODNMInspectorDispatch, ShowsASingleSocketOrSourceAloneElseTheHost)
{
    EXPECT_EQ(NetworkDetailFigures::detail(host(GetParam().sockets, GetParam().sources)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Hosts,
                         ODNMInspectorDispatch,
                         testing::Values(DetailCase{1, 0, ODNMInspectorDetail::connection},
                                         DetailCase{0, 1, ODNMInspectorDetail::ssh},
                                         DetailCase{1, 1, ODNMInspectorDetail::host},
                                         DetailCase{2, 0, ODNMInspectorDetail::host},
                                         DetailCase{0, 2, ODNMInspectorDetail::host},
                                         DetailCase{0, 0, ODNMInspectorDetail::host}));

TEST(ODNMInspectorDispatch, WithoutAHostShowsTheSummary)
{
    EXPECT_EQ(NetworkDetailFigures::detail(std::nullopt), ODNMInspectorDetail::summary);
}

TEST(ODNMInspectorSelection, ResolvesTheFirstHostOfExactlyThatID)
{
    ODNMHost a = host(1, 0);
    ODNMHost b = host(2, 0);
    b.id = "host-192.0.2.2";
    const QList<ODNMHost> hosts{a, b};
    EXPECT_EQ(NetworkDetailFigures::selectedHost(hosts, "host-192.0.2.2"), b);
    EXPECT_EQ(NetworkDetailFigures::selectedHost(hosts, "HOST-192.0.2.2"), std::nullopt);
    EXPECT_EQ(NetworkDetailFigures::selectedHost(hosts, std::nullopt), std::nullopt);
    EXPECT_EQ(NetworkDetailFigures::selectedHost({}, "host-192.0.2.2"), std::nullopt);
}

TEST(ODNMGauge, ClampsTheRingButNotItsText)
{
    EXPECT_DOUBLE_EQ(NetworkDetailFigures::gaugeFraction(0), 0.004);
    EXPECT_DOUBLE_EQ(NetworkDetailFigures::gaugeFraction(-1), 0.004);
    EXPECT_DOUBLE_EQ(NetworkDetailFigures::gaugeFraction(std::nan("")), 0.004);
    EXPECT_DOUBLE_EQ(NetworkDetailFigures::gaugeFraction(0.427), 0.427);
    EXPECT_DOUBLE_EQ(NetworkDetailFigures::gaugeFraction(1.4), 1);
    EXPECT_EQ(NetworkDetailFigures::gaugeText(0), "0.00");
    EXPECT_EQ(NetworkDetailFigures::gaugeText(0.427), "0.43");
    EXPECT_EQ(NetworkDetailFigures::gaugeText(1.4), "1.40");
}

TEST(ODNMKeyBarFigures, ChipsFromTwoServersAndTheChosenOrFirstIsOn)
{
    EXPECT_FALSE(NetworkFigures::keyShowsChips(0));
    EXPECT_FALSE(NetworkFigures::keyShowsChips(1));
    EXPECT_TRUE(NetworkFigures::keyShowsChips(2));
    const QList<NetworkSummary> summaries{summary("a", 0), summary("b", 0)};
    EXPECT_EQ(NetworkFigures::serverNames(summaries), QStringList({"a", "b"}));
    EXPECT_EQ(NetworkFigures::keySelection(summaries, std::nullopt), "a");
    EXPECT_EQ(NetworkFigures::keySelection(summaries, QString("b")), "b");
    EXPECT_EQ(NetworkFigures::keySelection(summaries, QString("gone")), "gone");
    EXPECT_EQ(NetworkFigures::keySelection({}, std::nullopt), std::nullopt);
}

} // namespace
} // namespace kestrov
