#include "screens/network/ODNMCardLayout.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace kestrov {
namespace {

namespace L = ODNMCardLayout;

QStringList idsOf(const QList<ODNMSlot>& planned)
{
    QStringList out;
    for (const ODNMSlot& slot : planned)
        out << slot.id;
    return out;
}

std::optional<ODNMSlot> find(const QList<ODNMSlot>& planned, const QString& id)
{
    for (const ODNMSlot& slot : planned) {
        if (slot.id == id)
            return slot;
    }
    return std::nullopt;
}

// A card whose body (under the header line) is `avail` high: the inner area starts at 11, the body 21 below.
QSizeF withBody(qreal width, qreal avail)
{
    return {width, avail + 43};
}

TEST(ODNMCardLayout, ACardTooSmallForItsPaddingHasNoSlots)
{
    for (const QSizeF size : {QSizeF(28, 200), QSizeF(300, 22), QSizeF(0, 0), QSizeF(-5, 100)}) {
        EXPECT_TRUE(L::sshAuth(size, false).isEmpty());
        EXPECT_EQ(L::interfaces(size, 3), L::InterfacesPlan{});
        EXPECT_EQ(L::liveWire(size, 3), L::LiveWirePlan{});
    }
}

TEST(ODNMCardLayout, ACardFortyWideKeepsNoHeaderOrText)
{
    EXPECT_TRUE(L::sshAuth({40, 120}, false).isEmpty());
    const L::InterfacesPlan interfaces = L::interfaces({40, 120}, 2);
    for (const ODNMSlot& slot : interfaces.slotList)
        EXPECT_TRUE(slot.id.endsWith(".dot") || slot.id.endsWith(".bar")) << slot.id.toStdString();
    EXPECT_FALSE(interfaces.slotList.isEmpty());
    EXPECT_TRUE(L::liveWire({40, 120}, 2).slotList.isEmpty());
}

TEST(ODNMCardLayout, AnInnerHeightUnderTwelveDropsTheHeader)
{
    EXPECT_TRUE(L::sshAuth({300, 33}, false).isEmpty());
    EXPECT_TRUE(L::liveWire({300, 33}, 0).slotList.isEmpty());
    EXPECT_EQ(idsOf(L::liveWire({300, 34}, 0).slotList), QStringList({"header.title", "header.trailing"}));
}

TEST(ODNMCardLayout, TheHeaderSharesTheWidthByFractionAndCap)
{
    const QList<ODNMSlot> header = L::headerSlots(QRectF(14, 11, 300, 80), 0.5, 150);
    ASSERT_EQ(header.size(), 2);
    EXPECT_EQ(header[0], (ODNMSlot{"header.title", QRectF(14, 11, 142, 14)}));
    EXPECT_EQ(header[1], (ODNMSlot{"header.trailing", QRectF(164, 11, 150, 14)}));
    EXPECT_TRUE(L::headerSlots(QRectF(0, 0, 0, 10), 0.5, 150).isEmpty());
}

TEST(ODNMCardLayout, TheSSHCardPlansItsPlotAndAxis)
{
    const QList<ODNMSlot> planned = L::sshAuth({300, 120}, false);
    EXPECT_EQ(idsOf(planned), QStringList({"header.title", "header.trailing", "plot.bars", "axis"}));
    // inner 14, 11, 272 × 98; the body from 32; the axis 12 high at the inner bottom.
    EXPECT_EQ(find(planned, "plot.bars")->rect, QRectF(14, 32, 272, 109 - 12 - 4 - 32));
    EXPECT_EQ(find(planned, "axis")->rect, QRectF(14, 97, 272, 12));
    EXPECT_TRUE(find(L::sshAuth({300, 120}, true), "plot.empty"));
}

struct InterfacesCase {
    const char* name;
    QSizeF size;
    int count;
    int rows;
    bool hasMore;
    std::optional<qreal> moreY;
    QList<qreal> rowYs;
};

class ODNMInterfacesPlan : public testing::TestWithParam<InterfacesCase> { };

TEST_P(ODNMInterfacesPlan, RowsMoreLineAndPitch)
{
    const InterfacesCase& c = GetParam();
    const L::InterfacesPlan plan = L::interfaces(c.size, c.count);
    EXPECT_EQ(plan.visibleRows, c.rows);
    EXPECT_EQ(plan.hasMore, c.hasMore);
    const std::optional<ODNMSlot> more = find(plan.slotList, "more");
    EXPECT_EQ(more.has_value(), c.moreY.has_value());
    if (more && c.moreY) {
        EXPECT_DOUBLE_EQ(more->rect.top(), *c.moreY);
    }
    for (int i = 0; i < c.rowYs.size(); ++i) {
        const std::optional<ODNMSlot> dot = find(plan.slotList, "row" + QString::number(i) + ".dot");
        ASSERT_TRUE(dot) << i;
        EXPECT_DOUBLE_EQ(dot->rect.top(), c.rowYs[i]) << i;
    }
    EXPECT_FALSE(find(plan.slotList, "row" + QString::number(c.rowYs.size()) + ".dot"));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies,
    ODNMInterfacesPlan,
    testing::Values(InterfacesCase{"Avail60GivesUpARowForMore", withBody(300, 60), 5, 1, true, 32 + 27, {32}},
                    InterfacesCase{"Avail70KeepsTwoRowsAndMore", withBody(300, 70), 5, 2, true, 32 + 54, {32, 59}},
                    InterfacesCase{"ThreeSpreadOver200", withBody(300, 200), 3, 3, false, {}, {32, 86, 140}},
                    InterfacesCase{"ThreeSpreadOver100", withBody(300, 100), 3, 3, false, {}, {32, 72, 112}},
                    InterfacesCase{"NoRowButMoreBetween12And27", withBody(300, 20), 2, 0, true, 32, {}},
                    InterfacesCase{"UnderTwelveOnlyTheHeader", withBody(300, 10), 2, 0, false, {}, {}},
                    InterfacesCase{"OneRowAlone", withBody(300, 30), 1, 1, false, {}, {32}}),
    [](const testing::TestParamInfo<InterfacesCase>& info) { return info.param.name; });

TEST(ODNMCardLayout, NoInterfacesGiveTheHeaderAndTheEmptyBody)
{
    const L::InterfacesPlan plan = L::interfaces(withBody(300, 60), 0);
    EXPECT_EQ(idsOf(plan.slotList), QStringList({"header.title", "header.trailing", "body.empty"}));
    EXPECT_EQ(find(plan.slotList, "body.empty")->rect, QRectF(14, 32, 272, 60));
    EXPECT_EQ(idsOf(L::interfaces(withBody(300, 10), 2).slotList), QStringList({"header.title", "header.trailing"}));
}

struct ColumnsCase {
    qreal innerWidth;
    bool split;
    QStringList rowParts;
    qreal nameWidth;
};

class ODNMInterfacesColumns : public testing::TestWithParam<ColumnsCase> { };

TEST_P(ODNMInterfacesColumns, SplitFrom212AndRatesFromTheirWidthPlus18)
{
    const ColumnsCase& c = GetParam();
    const L::InterfacesPlan plan = L::interfaces(withBody(c.innerWidth + 28, 27), 1);
    EXPECT_EQ(plan.splitRates, c.split);
    QStringList parts;
    for (const ODNMSlot& slot : plan.slotList) {
        if (slot.id.startsWith("row0."))
            parts << slot.part();
    }
    EXPECT_EQ(parts, c.rowParts);
    const std::optional<ODNMSlot> name = find(plan.slotList, "row0.name");
    EXPECT_EQ(name.has_value(), c.nameWidth > 0);
    if (name) {
        EXPECT_DOUBLE_EQ(name->rect.width(), c.nameWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths,
                         ODNMInterfacesColumns,
                         testing::Values(ColumnsCase{211, false, {"dot", "name", "rate", "bar"}, 211 - 12 - 64},
                                         ColumnsCase{212, true, {"dot", "name", "rx", "tx", "bar"}, 212 - 12 - 128},
                                         ColumnsCase{76, false, {"dot", "rate", "bar"}, 0},
                                         ColumnsCase{75, false, {"dot", "name", "bar"}, 75 - 12}));

TEST(ODNMCardLayout, LiveWireLinesFitTheBodyAndDropNarrowText)
{
    const L::LiveWirePlan ten = L::liveWire(withBody(300, 60), 10);
    EXPECT_EQ(ten.visibleLines, 3);
    EXPECT_TRUE(find(ten.slotList, "line2.text"));
    EXPECT_FALSE(find(ten.slotList, "line3.time"));
    EXPECT_EQ(find(ten.slotList, "line1.time")->rect, QRectF(14, 49, 44, 13));
    EXPECT_EQ(find(ten.slotList, "line1.dot")->rect, QRectF(67, 49, 6, 13));
    EXPECT_EQ(find(ten.slotList, "line1.text")->rect, QRectF(82, 49, 286 - 82, 13));

    const L::LiveWirePlan narrow = L::liveWire(withBody(60 + 28, 60), 10);
    EXPECT_EQ(narrow.visibleLines, 3);
    for (const ODNMSlot& slot : narrow.slotList)
        EXPECT_TRUE(slot.id.startsWith("header") || slot.part() == "time") << slot.id.toStdString();
    EXPECT_TRUE(find(narrow.slotList, "line0.time"));

    const L::LiveWirePlan dots = L::liveWire(withBody(90 + 28, 60), 10);
    EXPECT_TRUE(find(dots.slotList, "line0.dot"));
    EXPECT_FALSE(find(dots.slotList, "line0.text")) << "a text slot 22 wide is dropped";

    EXPECT_EQ(idsOf(L::liveWire(withBody(300, 60), 0).slotList),
              QStringList({"header.title", "header.trailing", "body.empty"}));
    EXPECT_EQ(L::liveWire(withBody(300, 100), 40).visibleLines, 5);
}

struct MinimumCase {
    const char* id;
    QSizeF below;
    QSizeF enough;
};

class ODNMSlotFit : public testing::TestWithParam<MinimumCase> { };

TEST_P(ODNMSlotFit, KeepsASlotFromItsKindsMinimum)
{
    const MinimumCase& c = GetParam();
    const ODNMSlot enough{c.id, QRectF(QPointF(0, 0), c.enough)};
    EXPECT_EQ(L::fit({enough}), QList<ODNMSlot>{enough});
    EXPECT_TRUE(L::fit({{c.id, QRectF(QPointF(0, 0), QSizeF(c.enough.width(), c.below.height()))}}).isEmpty());
    EXPECT_TRUE(L::fit({{c.id, QRectF(QPointF(0, 0), QSizeF(c.below.width(), c.enough.height()))}}).isEmpty());
    EXPECT_TRUE(L::fit({{c.id, QRectF(0, 0, std::nan(""), c.enough.height())}}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds,
                         ODNMSlotFit,
                         testing::Values(MinimumCase{"row0.bar", {11.9, 2.9}, {12, 3}},
                                         MinimumCase{"line0.dot", {5.9, 5.9}, {6, 6}},
                                         MinimumCase{"plot.bars", {23.9, 23.9}, {24, 24}},
                                         MinimumCase{"body.empty", {23.9, 15.9}, {24, 16}},
                                         MinimumCase{"axis", {23.9, 10.9}, {24, 11}},
                                         MinimumCase{"more", {23.9, 9.9}, {24, 10}},
                                         MinimumCase{"header.title", {23.9, 11.9}, {24, 12}}));

TEST(ODNMSlot, ReadsItsNumberAfterTheLeadingWordAndItsLastPart)
{
    EXPECT_EQ((ODNMSlot{"row12.rx", {}}).index(), 12);
    EXPECT_EQ((ODNMSlot{"row12.rx", {}}).part(), "rx");
    EXPECT_EQ((ODNMSlot{"line3.text", {}}).index(), 3);
    EXPECT_EQ((ODNMSlot{"rowx.rx", {}}).index(), 0);
    EXPECT_EQ((ODNMSlot{"header.title", {}}).index(), 0);
    EXPECT_EQ((ODNMSlot{"..line2..dot", {}}).index(), 2);
    EXPECT_EQ((ODNMSlot{"..line2..dot", {}}).part(), "dot");
    EXPECT_EQ((ODNMSlot{"", {}}).part(), "");
}

// Over a grid of sizes and counts every plan keeps its slots inside the inner rectangle, each at least its
// minimum size, with no id twice.
TEST(ODNMCardLayout, EverySlotOfEveryPlanLiesInsideAndIsReadable)
{
    for (qreal width = 0; width <= 420; width += 13) {
        for (qreal height = 0; height <= 260; height += 11) {
            const QSizeF size(width, height);
            const QRectF inner = L::innerRect(size);
            for (int count : {0, 1, 2, 5, 16, 40}) {
                QList<QList<ODNMSlot>> plans{L::sshAuth(size, count == 0), L::interfaces(size, count).slotList,
                                             L::liveWire(size, count).slotList};
                for (const QList<ODNMSlot>& planned : plans) {
                    EXPECT_EQ(L::fit(planned), planned);
                    QSet<QString> seen;
                    for (const ODNMSlot& slot : planned) {
                        EXPECT_TRUE(inner.adjusted(-0.001, -0.001, 0.001, 0.001).contains(slot.rect))
                            << slot.id.toStdString() << " at " << width << "×" << height << " count " << count;
                        EXPECT_FALSE(seen.contains(slot.id)) << slot.id.toStdString();
                        seen.insert(slot.id);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace kestrov
