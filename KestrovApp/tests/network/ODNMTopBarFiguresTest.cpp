#include "screens/network/ODNMTopBarFigures.h"
#include "design/tokens/ODColor.h"
#include "network/NetworkFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace kestrov {
namespace {

using namespace network_test;

struct RateCase {
    double rate;
    const char* expected;
};

class ODNMRateText : public testing::TestWithParam<RateCase> { };

TEST_P(ODNMRateText, WritesWholeBytesPerSecond)
{
    EXPECT_EQ(odnmRateText(GetParam().rate), QString::fromUtf8(GetParam().expected)) << GetParam().rate;
}

INSTANTIATE_TEST_SUITE_P(Rates,
                         ODNMRateText,
                         testing::Values(RateCase{0, "—"},
                                         RateCase{-3, "—"},
                                         RateCase{0.5, "—"},
                                         RateCase{0.6, "0 B/s"},
                                         RateCase{812, "812 B/s"},
                                         RateCase{1536, "2 KB/s"},
                                         RateCase{5.0 * 1024 * 1024, "5.0 MB/s"},
                                         RateCase{3.2e6, "3.1 MB/s"},
                                         RateCase{std::nan(""), "—"},
                                         RateCase{std::numeric_limits<double>::infinity(), "8589934592.0 GB/s"},
                                         RateCase{1e30, "8589934592.0 GB/s"}));

struct FillCase {
    double rate;
    double cap;
    double expected;
};

class ODNMRateFill : public testing::TestWithParam<FillCase> { };

TEST_P(ODNMRateFill, ShowsASliverAtRestAndAFullBarAboveTheCap)
{
    EXPECT_DOUBLE_EQ(ODNMTopBarFigures::rateFill(GetParam().rate, GetParam().cap), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Bars,
                         ODNMRateFill,
                         testing::Values(FillCase{0, 1, 0.006},
                                         FillCase{2, 1, 1},
                                         FillCase{50, 100, 0.5},
                                         FillCase{0.6, 100, 0.006},
                                         FillCase{5, 0, 0.006},
                                         FillCase{std::nan(""), 10, 0.006}));

TEST(ODNMRateCap, IsTheLargestOfTheSeriesTheRateAndOne)
{
    EXPECT_EQ(ODNMTopBarFigures::rateCap({}, 0), 1);
    EXPECT_EQ(ODNMTopBarFigures::rateCap({}, 0.5), 1);
    EXPECT_EQ(ODNMTopBarFigures::rateCap({10, 400, 30}, 20), 400);
    EXPECT_EQ(ODNMTopBarFigures::rateCap({10, 400, 30}, 900), 900);
}

AppSnapshot lab(ServerConnectionState state)
{
    AppSnapshot snapshot;
    ServerSummary server;
    server.name = "gpu-lab-a";
    server.host = "10.0.0.5";
    server.state = state;
    snapshot.servers = {server};
    return snapshot;
}

TEST(ODNMTopBarDot, IsGreenOnlyForAConnectedServerOfExactlyThatName)
{
    EXPECT_EQ(ODNMTopBarFigures::dotColorFor(lab(ServerConnectionState::connected), "gpu-lab-a"), ODColor::green);
    EXPECT_EQ(ODNMTopBarFigures::dotColorFor(lab(ServerConnectionState::connected), "GPU-lab-a"), ODColor::amber);
    EXPECT_EQ(ODNMTopBarFigures::dotColorFor(lab(ServerConnectionState::degraded), "gpu-lab-a"), ODColor::amber);
    EXPECT_EQ(ODNMTopBarFigures::dotColorFor(lab(ServerConnectionState::demo), "gpu-lab-a"), ODColor::amber);
    EXPECT_EQ(ODNMTopBarFigures::dotColorFor(AppSnapshot(), "gpu-lab-a"), ODColor::amber);
}

TEST(ODNMTopBarAddress, PrefersThePublicAddressEvenEmptyThenTheHostThenADash)
{
    const AppSnapshot snapshot = lab(ServerConnectionState::connected);
    NetworkSummary shown = summary("gpu-lab-a", 0);
    EXPECT_EQ(ODNMTopBarFigures::addressFor(snapshot, shown), "10.0.0.5");
    shown.serverPublicIP = "";
    EXPECT_EQ(ODNMTopBarFigures::addressFor(snapshot, shown), "");
    shown.serverPublicIP = "203.0.113.7";
    EXPECT_EQ(ODNMTopBarFigures::addressFor(snapshot, shown), "203.0.113.7");
    EXPECT_EQ(ODNMTopBarFigures::addressFor(AppSnapshot(), summary("gpu-lab-a", 0)), "—");
}

TEST(ODNMTopBarAgent, WritesTheVersionAndTheIntervalWithOneDecimal)
{
    AppSnapshot snapshot;
    AgentStatus agent;
    agent.serverName = "gpu-lab-a";
    agent.version = "1.4.2";
    snapshot.agentStatuses = {agent};
    EXPECT_EQ(ODNMTopBarFigures::agentTextFor(snapshot, "gpu-lab-a"), "agent v1.4.2");
    snapshot.agentStatuses[0].intervalSeconds = 2;
    EXPECT_EQ(ODNMTopBarFigures::agentTextFor(snapshot, "gpu-lab-a"), "agent v1.4.2 / 2.0s");
    EXPECT_EQ(ODNMTopBarFigures::agentTextFor(snapshot, "other"), std::nullopt);
}

// Sets TZ for the life of the test and puts it back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_old(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

TEST(ODNMTopBarClock, ReadsUTCWhateverTheLocalZone)
{
    const ScopedTimeZone zone("Pacific/Chatham");
    const QDateTime late(QDate(2026, 12, 14), QTime(23, 59, 59), Qt::UTC);
    EXPECT_EQ(ODNMTopBarFigures::clockText(late), "23:59:59 UTC");
    EXPECT_EQ(ODNMTopBarFigures::clockText(late.toLocalTime()), "23:59:59 UTC");
    EXPECT_EQ(ODNMTopBarFigures::clockText(QDateTime(QDate(2026, 3, 2), QTime(14, 3, 27), Qt::UTC)), "14:03:27 UTC");
}

TEST(ODNMTopBarFigures, CountsTheSummarysSocketsAndTheGivenHostsAndThreats)
{
    NetworkSummary shown = summary("gpu-lab-a", 0, {socket("192.0.2.1:1"), socket("192.0.2.2:1")});
    const ODNMTopBarFigures figures
        = ODNMTopBarFigures::make(lab(ServerConnectionState::connected), shown, {1536, 0, {4096}, {}, 2, 0});
    EXPECT_EQ(figures.sockets, 2);
    EXPECT_EQ(figures.hosts, 2);
    EXPECT_EQ(figures.threats, 0);
    EXPECT_EQ(figures.rxText, "2 KB/s");
    EXPECT_EQ(figures.txText, "—");
    EXPECT_DOUBLE_EQ(figures.rxFill, 1536.0 / 4096);
    EXPECT_DOUBLE_EQ(figures.txFill, 0.006);
}

} // namespace
} // namespace kestrov
