#include "support/RenderedWidget.h"
#include "views/FlightDeckCornerBrackets.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(UiFlightDeckCornerBrackets, OneBracketOnTheTopRightCornerWithArmsOf24)
{
    FlightDeckCornerBrackets brackets(Qt::red);
    ASSERT_EQ(brackets.size(), QSize(34, 34));
    const QImage image = test::rendered(brackets);

    const auto inked = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };
    // Along the top from x = 10 to the corner, and down the right edge to y = 24.
    for (const int x : {11, 20, 33})
        EXPECT_TRUE(inked(x, 0)) << x;
    for (const int y : {1, 12, 23})
        EXPECT_TRUE(inked(33, y)) << y;
    // Nothing left of the arm, below it, or inside the corner.
    for (const QPoint& blank : {QPoint(8, 0), QPoint(33, 26), QPoint(17, 17), QPoint(0, 33)})
        EXPECT_FALSE(inked(blank.x(), blank.y())) << blank.x() << "," << blank.y();
}

} // namespace
