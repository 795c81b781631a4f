#include "design/layout/ODChipFlow.h"
#include "design/layout/ODFillGridLayout.h"
#include "design/layout/ODFrRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrov;

namespace {

constexpr qreal inf = std::numeric_limits<qreal>::infinity();

// A child of fixed natural size that takes any proposed width; its height grows when it is made narrower than
// its natural width (as wrapped text does), and it counts how often it is measured.
struct Child {
    QSizeF natural;
    int* measured = nullptr;

    QSizeF operator()(const ProposedSize& p) const
    {
        if (measured)
            ++*measured;
        if (!p.width)
            return natural;
        const qreal w = *p.width;
        const qreal h
            = w > 0 && w < natural.width() ? natural.height() * std::ceil(natural.width() / w) : natural.height();
        return {w, h};
    }
};

QList<LayoutChild> children(std::initializer_list<QSizeF> sizes, int* measured = nullptr)
{
    QList<LayoutChild> list;
    for (QSizeF size : sizes)
        list.append(Child{size, measured});
    return list;
}

QList<LayoutChild> cards(int count, qreal height = 40)
{
    QList<LayoutChild> list;
    for (int i = 0; i < count; ++i)
        list.append(Child{QSizeF(100, height + i)});
    return list;
}

struct ColumnCase {
    qreal width;
    std::optional<int> maxColumns;
    int items;
    int columns;
    qreal itemWidth;
};

class ODFillGridColumns : public ::testing::TestWithParam<ColumnCase> { };

TEST_P(ODFillGridColumns, CutTheWidthIntoEqualColumns)
{
    const ColumnCase& c = GetParam();
    const ODFillGridLayout grid{150, 12, c.maxColumns};
    EXPECT_EQ(grid.columnCount(c.width, c.items), c.columns);
    if (std::isfinite(c.width)) {
        const ODFillGridLayout::Metrics m = grid.metrics(c.width, cards(c.items));
        EXPECT_EQ(m.columns, c.columns);
        EXPECT_NEAR(m.itemWidth, c.itemWidth, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODFillGridColumns,
                         ::testing::Values(ColumnCase{320, {}, 5, 2, 154},
                                           ColumnCase{500, {}, 5, 3, 158.67},
                                           // Capped by the item count although six would fit.
                                           ColumnCase{1000, {}, 5, 5, (1000 - 48) / 5.0},
                                           ColumnCase{100, {}, 5, 1, 100},
                                           ColumnCase{1000, 2, 5, 2, 494},
                                           ColumnCase{1000, 0, 5, 1, 1000},
                                           ColumnCase{1000, -1, 5, 1, 1000},
                                           ColumnCase{311, {}, 5, 1, 311},
                                           ColumnCase{312, {}, 5, 2, 150},
                                           ColumnCase{0, {}, 5, 1, 0},
                                           ColumnCase{-40, {}, 5, 1, 0},
                                           ColumnCase{500, {}, 0, 1, 500},
                                           // An infinite or NaN width gives one column per item, whatever the cap says.
                                           ColumnCase{inf, 2, 5, 5, 0},
                                           ColumnCase{std::numeric_limits<qreal>::quiet_NaN(), {}, 4, 4, 0}));

TEST(ODFillGrid, DegenerateMinimumWidthAndSpacingGiveOneColumn)
{
    EXPECT_EQ((ODFillGridLayout{0, 0, {}}).columnCount(500, 5), 1);
    EXPECT_EQ((ODFillGridLayout{-10, 5, {}}).columnCount(500, 5), 1);
    // An estimate far beyond the integer range is capped by the items.
    EXPECT_EQ((ODFillGridLayout{1e-300, 0, {}}).columnCount(1e300, 7), 7);
}

TEST(ODFillGrid, RowsTakeTheirTallestCellAndTheLastRowKeepsTheItemWidth)
{
    const ODFillGridLayout grid{150, 12, {}};
    const QList<LayoutChild> five = children({{100, 40}, {100, 60}, {100, 30}, {100, 30}, {100, 50}});
    ODFillGridLayout::MetricsCache cache;
    const QSizeF size = grid.sizeThatFits(ProposedSize{320, std::nullopt}, five, cache);
    EXPECT_EQ(size, QSizeF(320, 60 + 12 + 30 + 12 + 50));

    const QList<LayoutPlacement> placed = grid.placeSubviews(QRectF(10, 20, 320, size.height()), five, cache);
    ASSERT_EQ(placed.size(), 5);
    EXPECT_EQ(placed[0], (LayoutPlacement{{10, 20}, {154, 60}}));
    EXPECT_EQ(placed[1], (LayoutPlacement{{176, 20}, {154, 60}}));
    EXPECT_EQ(placed[2], (LayoutPlacement{{10, 92}, {154, 30}}));
    EXPECT_EQ(placed[4], (LayoutPlacement{{10, 134}, {154, 50}}));
}

TEST(ODFillGrid, MeasuresEachChildOncePerWidth)
{
    int measured = 0;
    const QList<LayoutChild> five = children({{100, 40}, {100, 40}, {100, 40}, {100, 40}, {100, 40}}, &measured);
    const ODFillGridLayout grid{150, 12, {}};
    ODFillGridLayout::MetricsCache cache;
    grid.sizeThatFits(ProposedSize{500, std::nullopt}, five, cache);
    grid.sizeThatFits(ProposedSize{500, std::nullopt}, five, cache);
    grid.placeSubviews(QRectF(0, 0, 500, 100), five, cache);
    EXPECT_EQ(measured, 5);
    grid.placeSubviews(QRectF(0, 0, 320, 100), five, cache);
    EXPECT_EQ(measured, 10);
}

TEST(ODFillGrid, OpenInfiniteAndEmptyProposals)
{
    const ODFillGridLayout grid{150, 12, 2};
    ODFillGridLayout::MetricsCache cache;
    // No items: no height at any finite width.
    EXPECT_EQ(grid.sizeThatFits(ProposedSize{500, std::nullopt}, {}, cache), QSizeF(500, 0));

    // An open width counts as 10: one column 10 wide, rows measured at that width (the cards wrap).
    cache = {};
    const QList<LayoutChild> two = children({{100, 20}, {50, 30}});
    EXPECT_EQ(grid.sizeThatFits(ProposedSize::unspecified(), two, cache), QSizeF(10, 200 + 12 + 150));
    EXPECT_EQ(cache.width, 10);

    // An infinite width gives the natural single row, cap or not, and leaves the cache alone.
    cache = {};
    EXPECT_EQ(grid.sizeThatFits(ProposedSize{inf, std::nullopt}, two, cache), QSizeF(162, 30));
    EXPECT_EQ(grid.sizeThatFits(ProposedSize{0, std::nullopt}, two, cache), QSizeF(162, 30));
    EXPECT_FALSE(cache.value.has_value());
}

TEST(ODChipFlow, WrapsWhenTheNextChipWouldPassTheEdge)
{
    const ODChipFlow flow{6, 4};
    const QList<LayoutChild> chips = children({{50, 20}, {60, 22}, {70, 18}});
    EXPECT_EQ(flow.sizeThatFits(ProposedSize{120, std::nullopt}, chips), QSizeF(120, 22 + 4 + 18));

    const QList<LayoutPlacement> placed = flow.placeSubviews(QRectF(5, 5, 120, 44), chips);
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[0], (LayoutPlacement{{5, 5}, {50, 20}}));
    EXPECT_EQ(placed[1], (LayoutPlacement{{61, 5}, {60, 22}}));
    EXPECT_EQ(placed[2], (LayoutPlacement{{5, 31}, {70, 18}}));
}

TEST(ODChipFlow, AWideChipStartsItsOwnLineAndOverflows)
{
    const ODChipFlow flow{6, 4};
    const QList<LayoutChild> chips = children({{30, 10}, {200, 12}, {30, 10}});
    EXPECT_EQ(flow.sizeThatFits(ProposedSize{100, std::nullopt}, chips), QSizeF(100, 10 + 4 + 12 + 4 + 10));
    const QList<LayoutPlacement> placed = flow.placeSubviews(QRectF(0, 0, 100, 0), chips);
    EXPECT_EQ(placed[1].origin, QPointF(0, 14));
    EXPECT_EQ(placed[2].origin, QPointF(0, 30));
    // One wide chip alone is never wrapped before.
    EXPECT_EQ(flow.placeSubviews(QRectF(0, 0, 100, 0), children({{200, 12}}))[0].origin, QPointF(0, 0));
}

TEST(ODChipFlow, NonPositiveAndInfiniteWidthsGiveOneLine)
{
    const ODChipFlow flow{6, 4};
    const QList<LayoutChild> chips = children({{50, 20}, {60, 22}});
    EXPECT_EQ(flow.sizeThatFits(ProposedSize{inf, std::nullopt}, chips), QSizeF(116, 22));
    EXPECT_EQ(flow.sizeThatFits(ProposedSize{-1, std::nullopt}, chips), QSizeF(116, 22));
    EXPECT_EQ(flow.sizeThatFits(ProposedSize{0, std::nullopt}, {}), QSizeF(0, 0));
    // An open width is 10 wide: every chip on its own line.
    EXPECT_EQ(flow.sizeThatFits(ProposedSize::unspecified(), chips), QSizeF(10, 20 + 4 + 22));
}

struct WidthsCase {
    const char* name;
    QList<qreal> fractions;
    qreal total;
    int count;
    QList<qreal> widths;
};

class ODFrRowWidths : public ::testing::TestWithParam<WidthsCase> { };

TEST_P(ODFrRowWidths, ShareTheWidthLeftAfterTheGaps)
{
    const WidthsCase& c = GetParam();
    const ODFrRow row{c.fractions, 10};
    EXPECT_EQ(row.widths(c.total, c.count), c.widths) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODFrRowWidths,
                         ::testing::Values(WidthsCase{"missing fractions count 1", {2}, 420, 3, {200, 100, 100}},
                                           WidthsCase{
                                               "no fractions share equally", {}, 320, 4, {72.5, 72.5, 72.5, 72.5}},
                                           WidthsCase{"extra fractions are ignored", {1, 3, 5, 7}, 410, 2, {100, 300}},
                                           WidthsCase{"all zero gives zero widths", {0, 0}, 410, 2, {0, 0}},
                                           WidthsCase{"gaps wider than the row", {1, 1, 1}, 15, 3, {0, 0, 0}},
                                           WidthsCase{"a fraction that is no number takes no share",
                                                      {std::numeric_limits<qreal>::quiet_NaN(), 1},
                                                      410,
                                                      2,
                                                      {0, 400}},
                                           WidthsCase{"no children", {1}, 400, 0, {}}));

TEST(ODFrRow, PlacesChildrenAtTheirSharesWithTheWholeRowHeight)
{
    const ODFrRow row{{2}, 10};
    const QList<LayoutChild> three = children({{50, 20}, {50, 30}, {200, 10}});
    // The third child is narrower than it likes at 100, so it wraps to two lines of 10.
    EXPECT_EQ(row.sizeThatFits(ProposedSize{420, std::nullopt}, three), QSizeF(420, 30));
    const QList<LayoutPlacement> placed = row.placeSubviews(QRectF(0, 5, 420, 30), three);
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[0], (LayoutPlacement{{0, 5}, {200, 30}}));
    EXPECT_EQ(placed[1], (LayoutPlacement{{210, 5}, {100, 30}}));
    EXPECT_EQ(placed[2], (LayoutPlacement{{320, 5}, {100, 30}}));
}

TEST(ODFrRow, GapsWiderThanTheRowStillPlaceChildrenSpacingApart)
{
    const ODFrRow row{{}, 10};
    const QList<LayoutChild> three = cards(3);
    EXPECT_EQ(row.sizeThatFits(ProposedSize{15, std::nullopt}, three).width(), 15);
    const QList<LayoutPlacement> placed = row.placeSubviews(QRectF(0, 0, 15, 40), three);
    EXPECT_EQ(placed[2].origin, QPointF(20, 0));
}

TEST(ODFrRow, OpenZeroInfiniteAndEmptyProposals)
{
    const ODFrRow row{{1, 1}, 10};
    const QList<LayoutChild> two = children({{100, 20}, {50, 30}});
    // An open width is 10: the children are measured at their shares of it (0 each after the gap).
    EXPECT_EQ(row.sizeThatFits(ProposedSize::unspecified(), two), QSizeF(10, 30));
    for (qreal width : {0.0, -5.0, inf})
        EXPECT_EQ(row.sizeThatFits(ProposedSize{width, std::nullopt}, two), QSizeF(160, 30)) << width;

    EXPECT_EQ(row.sizeThatFits(ProposedSize{300, std::nullopt}, {}), QSizeF(300, 0));
    EXPECT_EQ(row.sizeThatFits(ProposedSize{inf, std::nullopt}, {}), QSizeF(0, 0));
    // The lab story's rows are nothing at all without children.
    const ODFrRow story{{1, 1}, 10, ODFrRow::Empty::zero};
    EXPECT_EQ(story.sizeThatFits(ProposedSize{300, std::nullopt}, {}), QSizeF(0, 0));
    EXPECT_TRUE(story.placeSubviews(QRectF(0, 0, 300, 0), {}).isEmpty());
    EXPECT_EQ(story.sizeThatFits(ProposedSize{300, std::nullopt}, two), QSizeF(300, 30));
}

} // namespace
