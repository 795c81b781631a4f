#include "design/motion/MotionClock.h"
#include "screens/network/ODNMInterfacesCard.h"
#include "screens/network/ODNMSSHHistogramCard.h"

#include "support/MotionTime.h"
#include "support/RenderedWidget.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

// The time line stands still unless a test moves it.
class UiNetworkCards : public ::testing::Test {
protected:
    test::MotionTime time;
};

TEST_F(UiNetworkCards, SegmentsGlideToTheirNewHeights)
{
    ODNMSSHHistogramCard card;
    card.resize(300, 140);
    card.show();
    QList<ODNMSSHBin> bins(30);
    bins[29].failed = 3;
    card.setBins(bins);
    time.advance(500);
    ASSERT_EQ(card.shownSegments().size(), 1);
    EXPECT_DOUBLE_EQ(card.shownSegments()[0].rect.height(), 12);

    bins[29].failed = 5;
    bins[28].invalid = 2;
    card.setBins(bins);
    time.advance(250);
    const QList<ODNMSSHCardFigures::Segment> halfway = card.shownSegments();
    ASSERT_EQ(halfway.size(), 2);
    EXPECT_GT(halfway[1].rect.height(), 12);
    EXPECT_LT(halfway[1].rect.height(), 20);
    time.advance(250);
    const QList<ODNMSSHCardFigures::Segment> settled = card.shownSegments();
    ASSERT_EQ(settled.size(), 2);
    EXPECT_EQ(settled[0].bar, 28);
    EXPECT_DOUBLE_EQ(settled[0].rect.height(), 8);
    EXPECT_EQ(settled[1].bar, 29);
    EXPECT_DOUBLE_EQ(settled[1].rect.height(), 20);
    EXPECT_EQ(card.totals(), (ODNMSSHCardFigures::Totals{5, 2, 0}));
}

NetworkInterfaceStat interface(const QString& name)
{
    NetworkInterfaceStat i;
    i.name = name;
    return i;
}

TEST_F(UiNetworkCards, BarsGlideToTheirNewShares)
{
    ODNMInterfacesCard card;
    card.resize(300, 43 + 54);
    card.show();
    ODNMInterfacesValue value{{interface("eth0"), interface("eth1")}, {{"eth0", 1000}, {"eth1", 500}}, {}, 0, 0};
    card.setValue(value);
    time.advance(700);
    EXPECT_DOUBLE_EQ(card.shownFraction(1), 0.5);

    value.rxRates["eth1"] = 250;
    card.setValue(value);
    time.advance(350);
    EXPECT_GT(card.shownFraction(1), 0.25);
    EXPECT_LT(card.shownFraction(1), 0.5);
    time.advance(350);
    EXPECT_DOUBLE_EQ(card.shownFraction(1), 0.25);
    EXPECT_DOUBLE_EQ(card.shownFraction(0), 1);
    EXPECT_EQ(card.shownFraction(5), 0) << "a row beyond the rows shown";
}

// The cards keep their panel by size: a card that grows or shrinks shows the panel of its new size.
TEST_F(UiNetworkCards, APanelFollowsTheCardsSize)
{
    ODNMInterfacesCard card;
    ODNMInterfacesValue value{{interface("eth0")}, {{"eth0", 1000}}, {}, 0, 0};
    card.setValue(value);
    card.resize(300, 120);
    test::rendered(card);
    for (const QSize size : {QSize(260, 120), QSize(300, 160)}) {
        card.resize(size);
        ODNMInterfacesCard fresh;
        fresh.setValue(value);
        fresh.resize(size);
        EXPECT_EQ(test::rendered(card), test::rendered(fresh)) << size.width() << "x" << size.height();
    }
}

} // namespace
} // namespace kestrov
