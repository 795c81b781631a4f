#include "screens/network/ODNMMapFigures.h"
#include "network/NetworkFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrov {
namespace {

using namespace network_test;

ODNMNode node(const QString& id, QPointF point, qreal baseRadius = 6)
{
    ODNMNode n;
    n.id = id;
    n.point = point;
    n.baseRadius = baseRadius;
    return n;
}

struct HitCase {
    const char* name;
    QPointF pointer;
    std::optional<QString> expected;
};

class ODNMHitTest : public testing::TestWithParam<HitCase> { };

TEST_P(ODNMHitTest, FindsTheNearestNodeWithinItsBaseRadiusAndNine)
{
    // a at (100, 100) radius 6; b at (120, 100) radius 6; c at (300, 300) radius 15.
    const QList<ODNMNode> nodes{node("a", {100, 100}), node("b", {120, 100}), node("c", {300, 300}, 15)};
    const std::optional<ODNMNode> hit = odnmHitTest(GetParam().pointer, nodes);
    EXPECT_EQ(hit ? std::optional<QString>(hit->id) : std::nullopt, GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Pointers,
                         ODNMHitTest,
                         testing::Values(HitCase{"on a", {100, 100}, "a"},
                                         HitCase{"14.9 from a", {100, 85.1}, "a"},
                                         HitCase{"exactly 15 from a is outside", {100, 85}, std::nullopt},
                                         HitCase{"halfway between a and b goes to the earlier", {110, 100}, "a"},
                                         HitCase{"nearer b", {111, 100}, "b"},
                                         HitCase{"23.9 from the large node", {300, 323.9}, "c"},
                                         HitCase{"24 from the large node", {300, 324}, std::nullopt},
                                         HitCase{"empty space", {500, 20}, std::nullopt}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ODNMHitTest, FaintNodesAreHitToo)
{
    ODNMNode faint = node("faint", {10, 10});
    faint.alpha = 0;
    EXPECT_TRUE(odnmHitTest({10, 10}, {faint}));
    EXPECT_FALSE(odnmHitTest({10, 10}, {}));
}

ODNMNode hostNode(QList<NetworkConnectionStat> sockets, QList<SSHAuthEvent> events, double score)
{
    const QList<ODNMHost> hosts = odnmBuildHosts(sockets, events);
    ODNMNode n;
    n.host = hosts.first();
    n.id = n.host.id;
    n.score = score;
    return n;
}

TEST(ODNMTooltip, NamesTheNetworkCountrySocketsSignInsAndScore)
{
    NetworkConnectionStat german = socket("198.51.100.4:443");
    german.countryName = "Germany";
    EXPECT_EQ(odnmTooltipContent(hostNode({german}, {}, 0.12)),
              (ODNMTooltipContent{"198.51.100.4", "Germany · Germany · 1 socket · threat 0.12"}));

    SSHAuthEvent failed = ssh("s1", "203.0.113.9", "failed", 3);
    SSHAuthEvent invalid = ssh("s2", "203.0.113.9", "invalid_user", 12);
    failed.asnLabel = "AS64500 Example Transit";
    failed.countryName = "Germany";
    EXPECT_EQ(odnmTooltipContent(hostNode({}, {failed, invalid}, 0.83)).sub,
              "AS64500 Example Transit · Germany · ssh: invalid user ×12, failed ×3 · threat 0.83");

    NetworkConnectionStat coded = socket("192.0.2.1:80");
    coded.countryCode = "FR";
    EXPECT_EQ(odnmTooltipContent(hostNode({coded, socket("192.0.2.1:81")}, {}, 0)).sub,
              "unknown network · FR · 2 sockets · threat 0.00");
    EXPECT_EQ(odnmTooltipContent(hostNode({socket("192.0.2.1:80")}, {}, 1.5)).sub,
              "unknown network · 1 socket · threat 1.50");
}

TEST(ODNMTooltip, EqualAttemptCountsKeepTheirOrder)
{
    EXPECT_EQ(
        odnmTooltipContent(hostNode({}, {ssh("x", "192.0.2.7", "failed", 2), ssh("y", "192.0.2.7", "success", 2)}, 0.5))
            .sub,
        "unknown network · ssh: failed ×2, success ×2 · threat 0.50");
}

struct OriginCase {
    QPointF pointer;
    qreal width;
    QPointF expected;
};

class ODNMTooltipOrigin : public testing::TestWithParam<OriginCase> { };

TEST_P(ODNMTooltipOrigin, SitsRightOfAndAboveThePointerWithinTheCanvas)
{
    EXPECT_EQ(odnmTooltipOrigin(GetParam().pointer, GetParam().width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pointers,
                         ODNMTooltipOrigin,
                         testing::Values(OriginCase{{100, 200}, 800, {116, 154}},
                                         OriginCase{{700, 200}, 800, {560, 154}},
                                         OriginCase{{100, 30}, 800, {116, 8}},
                                         OriginCase{{100, 30}, 100, {0, 8}}));

TEST(ODNMHubSubtitle, JoinsTheAddressAndTheGPUs)
{
    AppSnapshot snapshot;
    ServerSummary server;
    server.name = "gpu-lab-a";
    server.host = "10.0.0.5";
    GPUStat gpu;
    gpu.name = "NVIDIA A100-SXM4-80GB";
    server.gpus = QList<GPUStat>(8, gpu);
    snapshot.servers = {server};
    NetworkSummary shown = summary("gpu-lab-a", 0);
    shown.serverPublicIP = "203.0.113.7";
    EXPECT_EQ(odnmHubSubtitle(snapshot, shown), "203.0.113.7 · 8× A100-SXM4-80GB");
    shown.serverPublicIP.reset();
    EXPECT_EQ(odnmHubSubtitle(snapshot, shown), "10.0.0.5 · 8× A100-SXM4-80GB");
    shown.serverPublicIP = "";
    EXPECT_EQ(odnmHubSubtitle(snapshot, shown), "8× A100-SXM4-80GB");
    snapshot.servers[0].gpus = {gpu, gpu};
    snapshot.servers[0].gpus[1].name = "NVIDIA RTX A6000";
    EXPECT_EQ(odnmHubSubtitle(snapshot, shown), "2 GPU models") << "never the first GPU's model for both";
    snapshot.servers[0].gpus.clear();
    snapshot.servers[0].host.clear();
    shown.serverPublicIP.reset();
    EXPECT_EQ(odnmHubSubtitle(snapshot, shown), "");
    EXPECT_EQ(odnmHubSubtitle(AppSnapshot(), summary("other", 0)), "");
}

struct ParticleCase {
    double score;
    qsizetype sockets;
    int expected;
};

class ODNMParticles : public testing::TestWithParam<ParticleCase> { };

TEST_P(ODNMParticles, TwiceTheScoreRoundedPlusTheSocketsAtMostFive)
{
    EXPECT_EQ(odnmParticleCount(GetParam().score, GetParam().sockets), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Hosts,
                         ODNMParticles,
                         testing::Values(ParticleCase{0.3, 2, 3},
                                         ParticleCase{1, 4, 5},
                                         ParticleCase{0.24, 1, 1},
                                         ParticleCase{0.25, 1, 2},
                                         ParticleCase{0, 0, 0},
                                         ParticleCase{std::nan(""), 2, 2},
                                         ParticleCase{std::numeric_limits<double>::infinity(), 1, 5},
                                         ParticleCase{1e300, 1000000, 5}));

TEST(ODNMEdgesAndNodes, EdgeWidthAndWobbleFollowTheScore)
{
    EXPECT_EQ(odnmEdgeWidth(0.29), 1.0);
    EXPECT_EQ(odnmEdgeWidth(0.3), 1.6);
    EXPECT_FALSE(odnmWobbles(0.49));
    EXPECT_TRUE(odnmWobbles(0.5));
}

TEST(ODNMEdgesAndNodes, DrawnRadiiStayWithinTheirSwings)
{
    ODNMNode round = node("r", {0, 0}, 10);
    round.score = 0.7;
    round.angle = 0.4;
    ODNMNode calm = round;
    calm.score = 0.49;
    ODNMNode attacker = round;
    attacker.isAttacker = true;
    for (double t = 0; t < 10; t += 0.05) {
        const qreal wobble = odnmDrawnRadius(round, t, std::nullopt, false);
        EXPECT_GE(wobble, 10 * 0.82 - 1e-9);
        EXPECT_LE(wobble, 10 * 1.18 + 1e-9);
        EXPECT_EQ(odnmDrawnRadius(calm, t, std::nullopt, false), 10);
        EXPECT_EQ(odnmDrawnRadius(calm, t, std::nullopt, true), 13);
        const qreal beat = odnmDrawnRadius(attacker, t, 0.5, false);
        EXPECT_GE(beat, 7.5 - 1e-9);
        EXPECT_LE(beat, 12.5 + 1e-9);
        EXPECT_EQ(odnmDrawnRadius(attacker, t, 1.6, false), 10);
        EXPECT_EQ(odnmDrawnRadius(attacker, t, std::nullopt, false), 10);
    }
}

TEST(ODNMMeteors, StreakThenRingThenNothing)
{
    const QPointF start(0, 0);
    const QPointF hub(100, 0);
    EXPECT_EQ(odnmMeteorFrame(-0.1, start, hub).kind, ODNMMeteorFrame::Kind::none);
    const ODNMMeteorFrame early = odnmMeteorFrame(0.07, start, hub);
    EXPECT_EQ(early.kind, ODNMMeteorFrame::Kind::streak);
    EXPECT_NEAR(early.head.x(), 10, 1e-9);
    EXPECT_NEAR(early.tail.x(), 0, 1e-9);
    const ODNMMeteorFrame late = odnmMeteorFrame(0.35, start, hub);
    EXPECT_NEAR(late.head.x(), 50, 1e-9);
    EXPECT_NEAR(late.tail.x(), 34, 1e-9);
    EXPECT_EQ(odnmMeteorFrame(0.35, std::nullopt, hub).kind, ODNMMeteorFrame::Kind::none);
    const ODNMMeteorFrame ring = odnmMeteorFrame(0.7, std::nullopt, hub);
    EXPECT_EQ(ring.kind, ODNMMeteorFrame::Kind::ring);
    EXPECT_NEAR(ring.ringRadius, 24, 1e-9);
    EXPECT_NEAR(ring.ringOpacity, 0.47, 1e-9);
    EXPECT_NEAR(odnmMeteorFrame(0.7 + 0.425, start, hub).ringRadius, 69, 1e-9);
    EXPECT_EQ(odnmMeteorFrame(1.55, start, hub).kind, ODNMMeteorFrame::Kind::none);
    EXPECT_EQ(odnmMeteorFrame(std::nan(""), start, hub).kind, ODNMMeteorFrame::Kind::none);
}

TEST(ODNMFrameTime, CountsSecondsFromTheStartOf2001)
{
    EXPECT_EQ(odnmFrameTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)), 0);
    EXPECT_EQ(odnmFrameTime(QDateTime(QDate(2001, 1, 1), QTime(0, 1, 1, 500), Qt::UTC)), 61.5);
}

} // namespace
} // namespace kestrov
