#include "screens/network/ODNMMapLayout.h"
#include "ScopedCommaLocale.h"
#include "network/NetworkFixtures.h"
#include "screens/network/ODNMLayoutMemo.h"
#include "screens/network/ODNMRingCaptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace kestrov {
namespace {

using namespace network_test;

void expectPoint(QPointF actual, QPointF expected, const char* what = "")
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

struct FieldCase {
    QSizeF size;
    ODNMFieldGeometry expected;
};

class ODNMField : public testing::TestWithParam<FieldCase> { };

TEST_P(ODNMField, TheEllipseKeepsItsMarginsAndProportions)
{
    EXPECT_EQ(odnmFieldGeometry(GetParam().size), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Canvases,
                         ODNMField,
                         testing::Values(FieldCase{QSizeF(1, 1), {QPointF(0.5, 0.5), 48, 48}},
                                         FieldCase{QSizeF(0, -20), {QPointF(0.5, 0.5), 48, 48}},
                                         FieldCase{QSizeF(std::nan(""), 1), {QPointF(0.5, 0.5), 48, 48}},
                                         FieldCase{QSizeF(2000, 300), {QPointF(1000, 150), 185.5, 106}},
                                         FieldCase{QSizeF(300, 2000), {QPointF(150, 1000), 80, 140}},
                                         FieldCase{QSizeF(1000, 700), {QPointF(500, 350), 430, 306}}));

TEST(ODNMMapLayout, ScoresPullHostsInwardOnTheirGoldenAngleRays)
{
    EXPECT_DOUBLE_EQ(odnmRadiusFactor(0), 1);
    EXPECT_DOUBLE_EQ(odnmRadiusFactor(-1), 1);
    EXPECT_DOUBLE_EQ(odnmRadiusFactor(std::nan("")), 1);
    EXPECT_NEAR(odnmRadiusFactor(0.3), 0.844, 1e-12);
    EXPECT_NEAR(odnmRadiusFactor(0.6), 0.688, 1e-12);
    EXPECT_NEAR(odnmRadiusFactor(1.7), 0.48, 1e-12);

    const QList<double> scores{0, 0.3, 0.6, 1.7};
    QList<NetworkConnectionStat> sockets;
    for (int i = 0; i < scores.size(); ++i)
        sockets.append(socket(QStringLiteral("203.0.113.%1:443").arg(i + 1), scores[i]));
    const ODNMBaseLayout base = odnmComputeBaseLayout(QSizeF(1000, 700), sockets, {}, {QRectF(6, 6, 988, 688), {}});

    EXPECT_EQ(base.center, QPointF(500, 350));
    ASSERT_EQ(base.hosts.size(), 4);
    const QList<double> factors{1, 0.844, 0.688, 0.48};
    for (int i = 0; i < 4; ++i) {
        const ODNMHostBase& host = base.hosts[i];
        const double angle = i * 2.39996 + 0.7;
        const QPointF unit(430 * std::cos(angle), 306 * std::sin(angle));
        EXPECT_DOUBLE_EQ(host.angle, angle);
        expectPoint(host.restPoint, base.center + factors[i] * unit, "rest");
        expectPoint(host.spawnPoint, base.center + 1.45 * unit, "spawn");
        EXPECT_EQ(host.color, host.host.color());
    }
}

TEST(ODNMMapLayout, NodeRadiiGrowWithScoreProcessAttemptsAndSocketsUpToFifteen)
{
    QList<NetworkConnectionStat> busy{socket("203.0.113.1:1", 1.0), socket("203.0.113.1:2"), socket("203.0.113.1:3"),
                                      socket("203.0.113.1:4", std::nullopt, std::nullopt, QStringLiteral("python"))};
    const QList<SSHAuthEvent> attacks{ssh("a", "203.0.113.1", "failed", 200)};
    QList<NetworkConnectionStat> quiet{socket("198.51.100.1:1", 0.2, std::nullopt, QStringLiteral("sshd"))};
    const QList<SSHAuthEvent> few{ssh("b", "198.51.100.1", "failed", 20)};
    const QList<NetworkConnectionStat> plain{socket("192.0.2.1:1", 0.0)};

    const ODNMBaseLayout base = odnmComputeBaseLayout(QSizeF(1000, 700), busy + quiet + plain, attacks + few, {});
    ASSERT_EQ(base.hosts.size(), 3);
    EXPECT_DOUBLE_EQ(base.hosts[0].baseRadius, 5); // 192.0.2.1
    EXPECT_DOUBLE_EQ(base.hosts[1].baseRadius, 10); // 198.51.100.1: 5 + 1 + 1.5 + 0.5 + 2
    EXPECT_DOUBLE_EQ(base.hosts[2].baseRadius, 15); // 203.0.113.1: 19.6, capped
}

ODNMBaseLayout layoutOf(int hosts, const std::function<double(int)>& score)
{
    QList<NetworkConnectionStat> sockets;
    for (int i = 0; i < hosts; ++i)
        sockets.append(socket(QStringLiteral("10.9.%1.1:443").arg(100 + i), score(i)));
    return odnmComputeBaseLayout(QSizeF(4000, 3000), sockets, {}, {QRectF(6, 6, 3988, 2988), {}});
}

QList<int> labelledOf(const ODNMBaseLayout& base)
{
    QList<int> indices;
    for (int i = 0; i < base.hosts.size(); ++i) {
        if (base.hosts[i].label)
            indices.append(i);
    }
    return indices;
}

TEST(ODNMMapLayout, SixteenHostsAreAllLabelledSeventeenOnlyTheTwelveRiskiest)
{
    EXPECT_EQ(labelledOf(layoutOf(16, [](int) { return 0.1; })).size(), 16);

    // Equal scores: the first twelve in host order.
    EXPECT_EQ(labelledOf(layoutOf(17, [](int) { return 0.1; })), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Rising scores: the last twelve.
    EXPECT_EQ(labelledOf(layoutOf(17, [](int i) { return 0.05 * i; })),
              (QList<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

    const ODNMBaseLayout one = layoutOf(1, [](int) { return 0.0; });
    ASSERT_TRUE(one.hosts[0].label);
    EXPECT_EQ(one.hosts[0].label->primary, QStringLiteral("10.9.100.1"));
    EXPECT_EQ(one.hosts[0].label->secondary, QStringLiteral("1 socket ▲"));
}

// The rectangle a placed label covers, from the spot its line offsets name.
QRectF labelRect(const ODNMHostBase& host)
{
    const ODNMNodeLabel& label = *host.label;
    const qreal r = host.baseRadius;
    const qreal width
        = std::max(7.8 * odnmCharacterCount(label.primary), 6.6 * odnmCharacterCount(label.secondary)) + 10;
    qreal top = -17; // the sides
    if (label.dx == 0)
        top = label.dy1 > 0 ? label.dy1 - 10 : label.dy1 - 9;
    EXPECT_TRUE(label.dx != 0 || label.dy1 == r + 16 || label.dy1 == r + 48 || label.dy1 == -(r + 31)
                || label.dy1 == -(r + 63));
    return QRectF(host.restPoint.x() + label.dx - width / 2, host.restPoint.y() + top, width, 34);
}

TEST(ODNMMapLayout, LabelsStayInsideApartAndClearOfTheRingCaptions)
{
    QList<NetworkConnectionStat> sockets;
    for (int i = 0; i < 16; ++i)
        sockets.append(socket(QStringLiteral("10.9.%1.1:443").arg(100 + i), 0.04 * i));
    const QRectF bounds(6, 6, 888, 588);
    const ODNMBaseLayout base = odnmComputeBaseLayout(QSizeF(900, 600), sockets, {}, {bounds, {}});
    const QList<ODNMRingCaption> captions = odnmRingCaptions(base.center, base.radiusX, base.radiusY);
    QList<QRectF> placed;
    for (const ODNMHostBase& host : base.hosts) {
        if (!host.label)
            continue;
        const QRectF rect = labelRect(host);
        EXPECT_TRUE(bounds.contains(rect)) << host.host.id.toStdString();
        for (const ODNMRingCaption& caption : captions)
            EXPECT_FALSE(rect.intersects(caption.rect)) << host.host.id.toStdString();
        for (const QRectF& other : placed)
            EXPECT_FALSE(rect.intersects(other)) << host.host.id.toStdString();
        placed.append(rect);
    }
    EXPECT_GE(placed.size(), 8);
}

// A label lies over no node but its own, the ring a hovered or selected node wears included, nor over the hub: on a
// map of a dozen hosts and on one of sixty, as busy as a lab under attack, where a node sits in most spots.
class ODNMLabelsClearOfNodes : public testing::TestWithParam<int> { };

TEST_P(ODNMLabelsClearOfNodes, NoLabelCoversAnotherNodeOrTheHub)
{
    QList<NetworkConnectionStat> sockets;
    for (int i = 0; i < GetParam(); ++i)
        sockets.append(socket(QStringLiteral("198.51.%1.%2:443").arg(i / 7).arg(i), (i * 37 % 100) / 100.0));
    const QSizeF size(874, 560);
    const ODNMBaseLayout base = odnmComputeBaseLayout(size, sockets, {}, {QRectF(6, 6, 862, 548), {}});
    const auto touches = [](const QRectF& rect, QPointF center, qreal radius) {
        const QPointF nearest(std::clamp(center.x(), rect.left(), rect.right()),
                              std::clamp(center.y(), rect.top(), rect.bottom()));
        return std::hypot(center.x() - nearest.x(), center.y() - nearest.y()) < radius;
    };
    int labelled = 0;
    for (const ODNMHostBase& host : base.hosts) {
        if (!host.label)
            continue;
        ++labelled;
        const QRectF rect = labelRect(host);
        EXPECT_FALSE(touches(rect, base.center, 34)) << host.host.id.toStdString() << " covers the hub";
        for (const ODNMHostBase& other : base.hosts) {
            if (&other != &host) {
                EXPECT_FALSE(touches(rect, other.restPoint, other.baseRadius + 9))
                    << host.host.id.toStdString() << " covers " << other.host.id.toStdString();
            }
        }
    }
    EXPECT_GE(labelled, 6);
}

INSTANTIATE_TEST_SUITE_P(Maps, ODNMLabelsClearOfNodes, testing::Values(12, 60));

TEST(ODNMRingCaptions, SitAboveEachRingRightOfTheAxis)
{
    const QList<ODNMRingCaption> captions = odnmRingCaptions(QPointF(400, 300), 10, 200);
    ASSERT_EQ(captions.size(), 3);
    EXPECT_EQ(captions[0].text, QStringLiteral("threat ≥ 0.6"));
    EXPECT_EQ(captions[1].text, QStringLiteral("threat ≥ 0.3"));
    EXPECT_EQ(captions[2].text, QStringLiteral("baseline"));
    const double ys[] = {157.4, 126.2, 95};
    const double widths[] = {70.8, 70.8, 49.2};
    for (int i = 0; i < 3; ++i) {
        expectPoint(captions[i].at, QPointF(408, ys[i]));
        EXPECT_NEAR(captions[i].rect.x(), 405, 1e-9);
        EXPECT_NEAR(captions[i].rect.y(), ys[i] - 7, 1e-9);
        EXPECT_NEAR(captions[i].rect.width(), widths[i], 1e-9);
        EXPECT_EQ(captions[i].rect.height(), 14);
    }
    EXPECT_EQ(odnmRingCaptions(QPointF(400, 300), 900, 200), captions);
}

TEST(ODNMPlaceLabels, TakesTheFirstFreeSpotFacingTheHubRiskiestFirst)
{
    const QPointF center(500, 500);
    const ODNMChrome chrome{QRectF(0, 0, 1000, 1000), {}};
    // Nodes 60 apart, clear of each other's labels, whose ten-character labels meet.
    QList<ODNMLabelDraft> drafts{
        {QPointF(560, 300), 5, 0.5, "bbbbbbbbbb", "", {}}, // placed second: its near spot below is taken
        {QPointF(500, 300), 5, 0.9, "aaaaaaaaaa", "", {}},
        {QPointF(500, 700), 5, 0.1, "c", "", {}}, // below the centre: above first
        {QPointF(100, 100), 5, 0.2, "not labelled", "", {}},
    };
    odnmPlaceLabels(drafts, {0, 1, 2, 99}, center, chrome);

    ASSERT_TRUE(drafts[1].label);
    EXPECT_EQ(*drafts[1].label, (ODNMNodeLabel{"aaaaaaaaaa", "", 0, 21, 36}));
    ASSERT_TRUE(drafts[0].label);
    // Below-far overlaps the first label by 2 points, so above-near.
    EXPECT_EQ(*drafts[0].label, (ODNMNodeLabel{"bbbbbbbbbb", "", 0, -36, -21}));
    ASSERT_TRUE(drafts[2].label);
    EXPECT_EQ(*drafts[2].label, (ODNMNodeLabel{"c", "", 0, -36, -21}));
    EXPECT_FALSE(drafts[3].label);
}

TEST(ODNMPlaceLabels, EqualScoresGoLowerFirstThenFurtherRight)
{
    // Two nodes 60 apart whose ten-character labels meet below them: the first placed takes below-near, the
    // other, its below spots overlapping, above-near.
    for (const qreal leftY : {300.0, 301.0}) {
        SCOPED_TRACE(leftY);
        QList<ODNMLabelDraft> drafts{{QPointF(500, leftY), 5, 0.5, "leftleftle", "", {}},
                                     {QPointF(560, 301), 5, 0.5, "lowrightlo", "", {}}};
        odnmPlaceLabels(drafts, {0, 1}, QPointF(500, 500), {QRectF(0, 0, 1000, 1000), {}});
        ASSERT_TRUE(drafts[0].label && drafts[1].label);
        EXPECT_EQ(drafts[1].label->dy1, 21); // lower, or as low and further right: first
        EXPECT_EQ(drafts[0].label->dy1, -36);
    }
}

TEST(ODNMPlaceLabels, OrderIsScoreThenLowerThenFurtherRightThenIndex)
{
    const QList<ODNMLabelDraft> drafts{{QPointF(10, 10), 5, 0.2, "", "", {}},
                                       {QPointF(10, 10), 5, 0.7, "", "", {}},
                                       {QPointF(10, 40), 5, 0.2, "", "", {}},
                                       {QPointF(30, 40), 5, 0.2, "", "", {}},
                                       {QPointF(10, 10), 5, 0.2, "", "", {}}};
    EXPECT_EQ(odnmLabelOrder(drafts, {0, 1, 2, 3, 4}), (QList<qsizetype>{1, 3, 2, 0, 4}));
    EXPECT_EQ(odnmLabelOrder(drafts, {4, 0, -1, 5}), (QList<qsizetype>{4, 0}));
}

TEST(ODNMMapLayout, TheLabelledHostsAreTheRiskiestInAStableOrder)
{
    QList<ODNMHost> hosts(17);
    EXPECT_EQ(odnmLabelledHosts(hosts.mid(0, 16)).size(), 16);
    hosts[16].score = 0.9;
    hosts[3].score = 0.9;
    hosts[8].score = 0.5;
    EXPECT_EQ(odnmLabelledHosts(hosts), (QList<qsizetype>{3, 16, 8, 0, 1, 2, 4, 5, 6, 7, 9, 10}));
}

TEST(ODNMPlaceLabels, ABlockedLabelLeavesItsSpotToALaterOne)
{
    QList<ODNMLabelDraft> drafts{{QPointF(500, 300), 5, 0.9, QString(200, u'x'), "", {}},
                                 {QPointF(560, 300), 5, 0.1, "short", "", {}}};
    odnmPlaceLabels(drafts, {0, 1}, QPointF(500, 500), {QRectF(0, 0, 1000, 1000), {}});
    EXPECT_FALSE(drafts[0].label);
    ASSERT_TRUE(drafts[1].label);
    EXPECT_EQ(drafts[1].label->dy1, 21);
}

TEST(ODNMPlaceLabels, ObstaclesAndBoundsSendLabelsAroundToTheSides)
{
    const QPointF center(500, 500);
    // An obstacle under the node: above-near instead.
    QList<ODNMLabelDraft> drafts{{QPointF(500, 300), 5, 0.9, "a", "", {}}};
    odnmPlaceLabels(drafts, {0}, center, {QRectF(0, 0, 1000, 1000), {QRectF(490, 310, 20, 40)}});
    EXPECT_EQ(drafts[0].label->dy1, -36);

    // A band too low for any spot above or below: the outer side, then the inner one.
    drafts = {{QPointF(600, 300), 5, 0.9, "a", "", {}}};
    const QRectF band(0, 280, 1000, 40);
    odnmPlaceLabels(drafts, {0}, center, {band, {}});
    EXPECT_NEAR(drafts[0].label->dx, 25.9, 1e-9);
    EXPECT_EQ(drafts[0].label->dy1, -4);
    EXPECT_EQ(drafts[0].label->dy2, 11);
    drafts = {{QPointF(600, 300), 5, 0.9, "a", "", {}}};
    odnmPlaceLabels(drafts, {0}, center, {band, {QRectF(620, 280, 10, 40)}});
    EXPECT_NEAR(drafts[0].label->dx, -25.9, 1e-9);
    drafts = {{QPointF(400, 300), 5, 0.9, "a", "", {}}};
    odnmPlaceLabels(drafts, {0}, center, {band, {}});
    EXPECT_NEAR(drafts[0].label->dx, -25.9, 1e-9); // left of the centre the outer side is the left
}

TEST(ODNMPlaceLabels, WidthsCountCharactersAsAReaderDoes)
{
    EXPECT_EQ(odnmCharacterCount(QStringLiteral("DE · sshd ▼")), 11);
    EXPECT_EQ(odnmCharacterCount(QStringLiteral("\U0001F1E9\U0001F1EA e\u0301")), 3);
    EXPECT_EQ(odnmCharacterCount(QString()), 0);
}

TEST(ODNMNodeSubtitle, NamesCountryAttemptsAndSocketsWithTheDirection)
{
    NetworkConnectionStat sshd
        = socket("203.0.113.1:51000", std::nullopt, QStringLiteral("in"), QStringLiteral("sshd"));
    sshd.countryCode = QStringLiteral("DE");
    const QList<ODNMHost> hosts
        = odnmBuildHosts({sshd, socket("198.51.100.1:1", std::nullopt, QStringLiteral("out")),
                          socket("198.51.100.1:2", std::nullopt, QStringLiteral("out")),
                          socket("198.51.100.1:3", std::nullopt, QStringLiteral("out")), socket("192.0.2.9:443")},
                         {ssh("a", "203.0.113.77", "failed", 12)});
    ASSERT_EQ(hosts.size(), 4);
    EXPECT_EQ(odnmNodeSubtitle(hosts[0]), QStringLiteral("1 socket ▲"));
    EXPECT_EQ(odnmNodeSubtitle(hosts[1]), QStringLiteral("3 sockets ▲"));
    EXPECT_EQ(odnmNodeSubtitle(hosts[2]), QStringLiteral("DE · sshd ▼"));
    EXPECT_EQ(odnmNodeSubtitle(hosts[3]), QStringLiteral("ssh ×12 ▼"));
}

struct EntranceCase {
    double age; // seconds from the birth to now
    double progress; // of the way from spawn to rest
    double alpha;
};

class ODNMEntrance : public testing::TestWithParam<EntranceCase> { };

TEST_P(ODNMEntrance, ANewHostFliesInOverOnePointOneSeconds)
{
    const NetworkConnectionStat fresh = socket("203.0.113.1:443");
    const ODNMBaseLayout base = odnmComputeBaseLayout(QSizeF(1000, 700), {fresh}, {}, {});
    const ODNMFirstAppearance seen{{fresh.id(), at(0)}};
    const ODNMMapLayout layout = odnmApplyEntrance(base, seen, at(GetParam().age));

    ASSERT_EQ(layout.nodes.size(), 1);
    const ODNMHostBase& host = base.hosts[0];
    const ODNMNode& node = layout.nodes[0];
    expectPoint(node.point, host.spawnPoint + GetParam().progress * (host.restPoint - host.spawnPoint));
    EXPECT_NEAR(node.alpha, GetParam().alpha, 1e-9);
    EXPECT_EQ(layout.center, base.center);
    EXPECT_EQ(node.id, QStringLiteral("host-203.0.113.1"));
    EXPECT_FALSE(node.isInbound);
    EXPECT_FALSE(node.hasProcess);
    EXPECT_FALSE(node.isAttacker);
}

INSTANTIATE_TEST_SUITE_P(Ages,
                         ODNMEntrance,
                         testing::Values(EntranceCase{0, 0, 0},
                                         EntranceCase{0.3, 1 - std::pow(1 - 0.3 / 1.1, 3), 0.48},
                                         EntranceCase{0.625, 1 - std::pow(1 - 0.625 / 1.1, 3), 1},
                                         EntranceCase{1.1, 1, 1},
                                         EntranceCase{5, 1, 1},
                                         EntranceCase{-0.5, 0, -0.8}));

TEST(ODNMEntrance, HostsThereFromTheStartOrWithSignInsRestAtOnce)
{
    const NetworkConnectionStat old = socket("203.0.113.1:443");
    const NetworkConnectionStat unknown = socket("203.0.113.2:443");
    const NetworkConnectionStat attacker = socket("203.0.113.3:22", std::nullopt, QStringLiteral("in"));
    const NetworkConnectionStat fresh = socket("203.0.113.4:443");
    const NetworkConnectionStat early = socket("203.0.113.4:80");
    const ODNMFirstAppearance seen{
        {old.id(), odnmDistantPast()}, {attacker.id(), at(0)}, {fresh.id(), at(0)}, {early.id(), at(-0.3)}};
    const ODNMBaseLayout base = odnmComputeBaseLayout(QSizeF(1000, 700), {old, unknown, attacker, fresh, early},
                                                      {ssh("a", "203.0.113.3")}, {});
    ASSERT_EQ(base.hosts.size(), 4);
    EXPECT_FALSE(odnmHostBirth(base.hosts[0].host, seen));
    EXPECT_FALSE(odnmHostBirth(base.hosts[1].host, seen));
    EXPECT_FALSE(odnmHostBirth(base.hosts[2].host, seen));
    EXPECT_EQ(odnmHostBirth(base.hosts[3].host, seen), at(-0.3)); // the earliest of its sockets

    const ODNMMapLayout layout = odnmApplyEntrance(base, seen, at(0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.nodes[i].point, base.hosts[i].restPoint);
        EXPECT_EQ(layout.nodes[i].alpha, 1);
    }
    EXPECT_TRUE(layout.nodes[2].isAttacker);
    EXPECT_TRUE(layout.nodes[2].isInbound);
    EXPECT_NEAR(layout.nodes[3].alpha, 0.48, 1e-9);
    EXPECT_FALSE(odnmHostBirth(ODNMHost{}, seen));
}

TEST(ODNMLayoutMemo, KeepsTheBaseUntilTheSizeServerOrSummaryChanges)
{
    ODNMLayoutMemo memo;
    const NetworkSummary first = summary("node1", 0, {socket("203.0.113.1:443")});
    const ODNMMapLayout drawn = memo.cachedMapLayout(QSizeF(1000, 700), first, {}, at(0));
    EXPECT_EQ(drawn.center, QPointF(500, 350));
    ASSERT_EQ(drawn.nodes.size(), 1);
    ASSERT_TRUE(memo.base);
    EXPECT_EQ(memo.signature, (ODNMLayoutSignature{1000, 700, "node1", at(0)}));

    // A marked base shows when it is reused.
    memo.base->center = QPointF(1, 2);
    EXPECT_EQ(memo.cachedMapLayout(QSizeF(1000, 700), first, {}, at(1)).center, QPointF(1, 2));
    EXPECT_EQ(memo.cachedMapLayout(QSizeF(1200, 700), first, {}, at(1)).center, QPointF(600, 350));
    memo.base->center = QPointF(1, 2);
    EXPECT_EQ(memo.cachedMapLayout(QSizeF(1200, 700), summary("node2", 0), {}, at(1)).center, QPointF(600, 350));
    memo.base->center = QPointF(1, 2);
    EXPECT_EQ(memo.cachedMapLayout(QSizeF(1200, 700), summary("node2", 2), {}, at(1)).center, QPointF(600, 350));
    EXPECT_TRUE(memo.cachedMapLayout(QSizeF(1200, 700), summary("node2", 2), {}, at(1)).nodes.isEmpty());

    // Labels keep 6 points from the edges even on a tiny canvas.
    const ODNMMapLayout tiny = memo.cachedMapLayout(QSizeF(1, 1), first, {}, at(0));
    EXPECT_EQ(tiny.radiusX, 48);
    EXPECT_FALSE(tiny.nodes.value(0).label);
}

TEST(ODNMMapLayout, TextsIgnoreTheUsersNumberFormat)
{
    const test::ScopedCommaLocale german;
    if (!german.active())
        GTEST_SKIP() << "no German locale on this machine";
    const QList<ODNMRingCaption> captions = odnmRingCaptions(QPointF(400, 300), 0, 200);
    EXPECT_EQ(captions[0].text, QStringLiteral("threat ≥ 0.6"));
    EXPECT_NEAR(captions[0].rect.width(), 70.8, 1e-9);
    const QList<ODNMHost> hosts = odnmBuildHosts({}, {ssh("a", "203.0.113.77", "failed", 12345)});
    EXPECT_EQ(odnmNodeSubtitle(hosts.value(0)), QStringLiteral("ssh ×12345 ▼"));
}

} // namespace
} // namespace kestrov
