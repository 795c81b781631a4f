#include "design/tokens/ODColor.h"
#include "screens/network/ODNMInterfacesFigures.h"
#include "screens/network/ODNMSSHCardFigures.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

namespace S = ODNMSSHCardFigures;
namespace I = ODNMInterfacesFigures;

ODNMSSHBin bin(qint64 failed, qint64 invalid = 0, qint64 success = 0)
{
    return {failed, invalid, success};
}

TEST(ODNMSSHCard, AllZeroBinsShowTheEmptyPlotTheZeroLegendAndTheAxis)
{
    const QList<ODNMSSHBin> bins(30);
    const S::Totals totals = S::totals(bins);
    EXPECT_TRUE(totals.isEmpty());
    EXPECT_EQ(S::legend(totals),
              (QList<S::LegendItem>{
                  {"■ failed 0", ODColor::amber}, {"■ invalid 0", ODColor::red}, {"■ accepted 0", ODColor::green}}));
    QStringList ids;
    for (const ODNMSlot& slot : ODNMCardLayout::sshAuth({300, 120}, totals.isEmpty()))
        ids << slot.id;
    EXPECT_EQ(ids, QStringList({"header.title", "header.trailing", "plot.empty", "axis"}));
    EXPECT_TRUE(S::segments(S::barHeights(bins, 60), {300, 60}).isEmpty());
}

struct SegmentCase {
    const char* name;
    ODNMSSHBin bin;
    qreal plotHeight;
    QList<std::pair<QColor, QRectF>> expected; // from the bottom
};

class ODNMSSHSegments : public testing::TestWithParam<SegmentCase> { };

TEST_P(ODNMSSHSegments, StackFromTheBottomEachCappedOnItsOwn)
{
    const SegmentCase& c = GetParam();
    // One bar takes the plot's whole width.
    const QList<S::Segment> segments = S::segments({S::barHeights(c.bin, c.plotHeight)}, {20, c.plotHeight});
    ASSERT_EQ(segments.size(), c.expected.size());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].color, c.expected[i].first) << i;
        EXPECT_EQ(segments[i].rect, c.expected[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Minutes,
    ODNMSSHSegments,
    testing::Values(SegmentCase{"ThreeFailed", bin(3), 60, {{ODColor::amber, QRectF(0, 48, 20, 12)}}},
                    SegmentCase{"TwentyAsFourteen", bin(20), 80, {{ODColor::amber, QRectF(0, 24, 20, 56)}}},
                    SegmentCase{"FourteenCaps", bin(14), 80, {{ODColor::amber, QRectF(0, 24, 20, 56)}}},
                    SegmentCase{"CappedByTheSlot", bin(0, 10), 30, {{ODColor::red, QRectF(0, 0, 20, 30)}}},
                    SegmentCase{"ThreeKindsRisePastTheTop",
                                bin(14, 14, 14),
                                100,
                                {{ODColor::amber, QRectF(0, 44, 20, 56)},
                                 {ODColor::red, QRectF(0, -13, 20, 56)},
                                 {ODColor::green, QRectF(0, -70, 20, 56)}}},
                    SegmentCase{"OnlyAccepted", bin(0, 0, 2), 60, {{ODColor::green, QRectF(0, 52, 20, 8)}}}),
    [](const testing::TestParamInfo<SegmentCase>& info) { return info.param.name; });

TEST(ODNMSSHCard, BarsShareTheWidthThreeApartWhateverTheirNumber)
{
    const QList<ODNMSSHBin> bins(20, bin(1));
    const QList<S::Segment> segments = S::segments(S::barHeights(bins, 50), {197, 50});
    ASSERT_EQ(segments.size(), 20);
    EXPECT_DOUBLE_EQ(segments[0].rect.width(), (197 - 3 * 19) / 20.0);
    EXPECT_DOUBLE_EQ(segments[19].rect.right(), 197);
    EXPECT_DOUBLE_EQ(segments[1].rect.left(), segments[0].rect.right() + 3);
    EXPECT_DOUBLE_EQ(segments[0].opacity, 0.85);
}

NetworkInterfaceStat interface(const QString& name, qint64 rx = 0, qint64 tx = 0)
{
    NetworkInterfaceStat i;
    i.name = name;
    i.rxBytes = rx;
    i.txBytes = tx;
    return i;
}

QStringList names(const QList<I::Row>& rows)
{
    QStringList out;
    for (const I::Row& row : rows)
        out << row.name;
    return out;
}

// A card with room for `rows` rows and no more line: 27 a row under the header.
QSizeF roomFor(int rows, qreal width = 300)
{
    return {width, 43 + 27.0 * rows};
}

TEST(ODNMInterfacesCard, WithoutRatesOrdersByBytesThenNameAndShowsAllIdle)
{
    const QList<NetworkInterfaceStat> list{interface("lo", 10, 10), interface("eth1", 500, 0),
                                           interface("eth0", 300, 200), interface("docker0")};
    const I::Figures figures = I::make(list, {}, {}, 9'000, 2'000, roomFor(4));
    EXPECT_EQ(names(figures.rows), QStringList({"eth0", "eth1", "lo", "docker0"}));
    for (const I::Row& row : figures.rows) {
        EXPECT_FALSE(row.active);
        EXPECT_EQ(row.rx, (I::Rate{"—", ODColor::textDim}));
        EXPECT_EQ(row.sum.color, ODColor::textDim);
        EXPECT_EQ(row.fraction, 0);
    }
    EXPECT_EQ(figures.busiest, 1);
    EXPECT_EQ(figures.rows[0].tint, ODColor::teal);
    EXPECT_EQ(figures.rows[1].tint, ODColor::purple);
    EXPECT_EQ(figures.rows[2].tint, ODColor::teal);
}

TEST(ODNMInterfacesCard, HalfAByteIsIdleAndMoreIsBusyAtTheFloor)
{
    const I::Figures figures
        = I::make({interface("a"), interface("b")}, {{"a", 0.5}, {"b", 0.6}}, {}, 0, 0, roomFor(2));
    ASSERT_EQ(names(figures.rows), QStringList({"b", "a"}));
    EXPECT_TRUE(figures.rows[0].active);
    EXPECT_EQ(figures.rows[0].sum, (I::Rate{"0 B/s ⇅", ODColor::teal}));
    EXPECT_DOUBLE_EQ(figures.rows[0].fraction, 0.6);
    EXPECT_FALSE(figures.rows[1].active);
    EXPECT_EQ(figures.rows[1].sum, (I::Rate{"— ⇅", ODColor::textDim}));
    EXPECT_EQ(figures.rows[1].fraction, 0);
    EXPECT_DOUBLE_EQ(I::fraction(0.6, 10240), 0.03);
}

TEST(ODNMInterfacesCard, BarsAreSharesOfTheBusiestShown)
{
    I::Figures figures = I::make({interface("slow"), interface("fast")}, {{"fast", 10000}, {"slow", 100}},
                                 {{"fast", 240}}, 0, 0, roomFor(2));
    EXPECT_EQ(figures.busiest, 10240);
    EXPECT_DOUBLE_EQ(figures.rows[0].fraction, 1);
    EXPECT_DOUBLE_EQ(figures.rows[1].fraction, 0.03);
    EXPECT_EQ(figures.rows[0].rx.color, ODColor::teal);
    EXPECT_EQ(figures.rows[0].tx.color, ODColor::purple);

    figures = I::make({interface("only")}, {{"only", 0.8}}, {}, 0, 0, roomFor(1));
    EXPECT_EQ(figures.busiest, 1);
    EXPECT_DOUBLE_EQ(figures.rows[0].fraction, 0.8);
}

TEST(ODNMInterfacesCard, NineInterfacesWithRoomForFourCountTheRest)
{
    QList<NetworkInterfaceStat> list;
    for (int i = 0; i < 9; ++i)
        list.append(interface("if" + QString::number(i), i * 100));
    // Four rows of 27 and a more line of 12 under the header.
    const I::Figures figures = I::make(list, {}, {}, 0, 0, {300, 43 + 27 * 4 + 12});
    EXPECT_EQ(figures.rows.size(), 4);
    EXPECT_EQ(names(figures.rows), QStringList({"if8", "if7", "if6", "if5"}));
    EXPECT_EQ(figures.hidden, 5);
    EXPECT_EQ(figures.more, "+5 more idle");
    EXPECT_TRUE(figures.plan.hasMore);
}

TEST(ODNMInterfacesCard, AnEmptyListKeepsTheTotals)
{
    const I::Figures figures = I::make({}, {}, {}, 3 * 1024 * 1024, 1536, roomFor(3));
    EXPECT_TRUE(figures.rows.isEmpty());
    EXPECT_EQ(figures.totals, "Σ 3.0 MB rx · 2 KB tx");
    bool empty = false;
    for (const ODNMSlot& slot : figures.plan.slotList)
        empty = empty || slot.id == "body.empty";
    EXPECT_TRUE(empty);
}

TEST(ODNMInterfacesCard, EqualRatesAndBytesGoByName)
{
    const QList<NetworkInterfaceStat> list{interface("wlan0", 5), interface("eth0", 5)};
    EXPECT_EQ(I::ordered(list, {{"wlan0", 7}, {"eth0", 7}}, {}).value(0).name, "eth0");
}

} // namespace
} // namespace kestrov
