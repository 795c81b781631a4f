// Where the tray's popover opens: below its anchor, above it when a bottom panel leaves no room, inside the
// screen.
#include "QtPrinting.h"

#include "platform/PopoverPlacement.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct Case {
    const char* name;
    std::optional<QRect> icon;
    QPoint cursor;
    QRect available;
    QPoint expected;
};

const QRect screen(0, 0, 1600, 1000);
const QRect belowTopPanel(0, 28, 1600, 972);
const QSize popover(430, 500);

class PopoverPlacementTable : public ::testing::TestWithParam<Case> { };

TEST_P(PopoverPlacementTable, PlacesThePopover)
{
    const Case& c = GetParam();
    EXPECT_EQ(PopoverPlacement::topLeft(popover, c.icon, c.cursor, c.available), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    PopoverPlacementTable,
    ::testing::Values(
        // A top panel's icon: centred under it, just below the panel.
        Case{"iconInATopPanel", QRect(800, 2, 24, 24), QPoint(0, 0), belowTopPanel, QPoint(811 - 215, 28)},
        // The icon in the corner: pushed left so the popover stays on screen.
        Case{"iconInTheTopRightCorner", QRect(1570, 2, 24, 24), QPoint(0, 0), belowTopPanel, QPoint(1600 - 430, 28)},
        // A bottom panel: above the icon.
        Case{"iconInABottomPanel", QRect(100, 976, 24, 24), QPoint(0, 0), screen, QPoint(0, 476)},
        // No icon geometry (a StatusNotifierItem host): at the pointer.
        Case{"noGeometryUsesThePointer", std::nullopt, QPoint(700, 300), screen, QPoint(700 - 215, 301)},
        Case{"pointerNearTheBottom", std::nullopt, QPoint(700, 990), screen, QPoint(485, 490)},
        Case{"invalidGeometryUsesThePointer", QRect(), QPoint(10, 10), screen, QPoint(0, 11)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopoverPlacement, APopoverTallerThanTheScreenKeepsItsTopOnScreen)
{
    EXPECT_EQ(PopoverPlacement::topLeft(QSize(430, 1400), std::nullopt, QPoint(500, 500), screen), QPoint(285, 0));
}

} // namespace
