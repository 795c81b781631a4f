#include "concurrent/TimerInterval.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;
using std::chrono::milliseconds;

TEST(TimerInterval, RoundsUpAndStaysWithinWhatATimerHolds)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const milliseconds longest(std::numeric_limits<int>::max());
    EXPECT_EQ(timerInterval(5), milliseconds(5000));
    EXPECT_EQ(timerInterval(0.0001), milliseconds(1));
    EXPECT_EQ(timerInterval(0), milliseconds(0));
    EXPECT_EQ(timerInterval(-3), milliseconds(0));
    EXPECT_EQ(timerInterval(-infinity), milliseconds(0));
    EXPECT_EQ(timerInterval(std::numeric_limits<double>::quiet_NaN()), milliseconds(0));
    // A time-out too long to hold waits as long as a timer can, never not at all.
    EXPECT_EQ(timerInterval(1e30), longest);
    EXPECT_EQ(timerInterval(infinity), longest);
}
