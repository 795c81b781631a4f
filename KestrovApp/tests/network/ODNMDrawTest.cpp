#include "screens/network/ODNMDraw.h"
#include "design/tokens/ODColor.h"
#include "network/NetworkFixtures.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace network_test;

constexpr double frameT = 123.4;

ODNMNode drawnNode(const QString& ip, QPointF point, QColor color, bool attacker, double alpha = 1)
{
    const QList<ODNMHost> hosts
        = attacker ? odnmBuildHosts({}, {ssh("s-" + ip, ip)}) : odnmBuildHosts({socket(ip + ":443")}, {});
    ODNMNode n;
    n.host = hosts.first();
    n.id = n.host.id;
    n.point = point;
    n.baseRadius = 10;
    n.color = color;
    n.alpha = alpha;
    n.isAttacker = attacker;
    return n;
}

ODNMMapLayout baseLayout()
{
    ODNMMapLayout layout;
    layout.center = QPointF(300, 200);
    layout.radiusX = 220;
    layout.radiusY = 150;
    return layout;
}

QImage frame(const ODNMMapLayout& layout, double t = frameT)
{
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    odnmDraw(painter, QSizeF(600, 400), layout, std::nullopt, std::nullopt, {}, "kestrov-lab", "127.0.0.1", t);
    return image;
}

void expectNear(QColor actual, QColor expected, int tolerance, const char* what)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << what;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << what;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << what;
}

TEST(ODNMDraw, PutsTheHubTheRingsAndTheNodesWhereTheLayoutSays)
{
    ODNMMapLayout layout = baseLayout();
    layout.nodes = {drawnNode("192.0.2.1", {470, 120}, ODColor::red, false),
                    drawnNode("192.0.2.2", {130, 300}, ODColor::amber, true)};
    const QImage image = frame(layout);

    // The hub's core is a bright teal.
    const QColor hub = image.pixelColor(300, 200);
    EXPECT_GT(hub.green(), 180);
    EXPECT_GT(hub.blue(), 150);
    // A round node's body, clear of its white highlight.
    expectNear(image.pixelColor(474, 124), ODColor::red, 12, "round node");
    // The diamond's centre.
    expectNear(image.pixelColor(130, 302), ODColor::amber, 12, "diamond");
    // The outer ring's stroke lifts the backdrop a little where it passes, here at its left end.
    const QColor onRing = image.pixelColor(80, 200);
    const QColor inside = image.pixelColor(86, 200);
    EXPECT_GT(onRing.blue(), inside.blue() + 4);
}

TEST(ODNMDraw, ANodeOfAlphaAtMostTwoHundredthsLeavesNoTrace)
{
    ODNMMapLayout layout = baseLayout();
    const QImage without = frame(layout);
    layout.nodes = {drawnNode("192.0.2.9", {420, 300}, ODColor::red, false, 0.02)};
    EXPECT_EQ(frame(layout), without);
    layout.nodes[0].alpha = 0.03;
    EXPECT_NE(frame(layout), without);
}

TEST(ODNMDraw, WithoutHostsStillDrawsTheBackdropRingsAndHub)
{
    const QImage image = frame(baseLayout());
    expectNear(image.pixelColor(5, 395), ODColor::canvas, 40, "backdrop");
    EXPECT_GT(image.pixelColor(300, 200).green(), 180);
}

TEST(ODNMDraw, TheSameTimeDrawsTheSameFrame)
{
    ODNMMapLayout layout = baseLayout();
    layout.nodes = {drawnNode("192.0.2.1", {470, 120}, ODColor::red, false)};
    EXPECT_EQ(frame(layout, 50), frame(layout, 50));
    EXPECT_NE(frame(layout, 50), frame(layout, 51));
}

} // namespace
} // namespace kestrov
