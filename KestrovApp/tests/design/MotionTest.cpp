#include "design/motion/AnimatedValue.h"
#include "design/motion/MotionClock.h"

#include <QObject>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kestrov;

namespace {

TEST(AnimatedValue, MovesAlongItsCurveAndRetargetsFromWhereItIs)
{
    AnimatedValue value(0);
    value.setTarget(100, Motion::easeInOut(1.0), 1000);
    EXPECT_EQ(value.value(1000), 0);
    EXPECT_NEAR(value.value(1500), 50, 0.5); // ease-in-out is symmetric
    EXPECT_LT(value.value(1250), 25);
    EXPECT_TRUE(value.isMoving(1999));
    EXPECT_EQ(value.value(2000), 100);
    EXPECT_FALSE(value.isMoving(2000));

    // A new target mid-way starts from the value shown then, not from where the last move began.
    value.setTarget(0, Motion::easeInOut(1.0), 3000);
    value.setTarget(100, Motion::easeOut(0.5), 3500);
    EXPECT_NEAR(value.value(3500), 50, 0.5);
    EXPECT_GT(value.value(3750), 50);
    EXPECT_EQ(value.value(4000), 100);
}

TEST(AnimatedValue, JumpsWithoutADurationOrAFiniteNumber)
{
    AnimatedValue value(10);
    value.setTarget(20, Motion::none(), 0);
    EXPECT_EQ(value.value(0), 20);
    value.setTarget(std::nan(""), Motion::easeOut(1), 0);
    EXPECT_TRUE(std::isnan(value.value(500)));
    value.setTarget(5, Motion::easeOut(1), 0);
    EXPECT_EQ(value.value(1), 5);
    EXPECT_FALSE(Motion::easeOut(-1).animates());
    EXPECT_FALSE(Motion::easeOut(std::nan("")).animates());
}

TEST(MotionClock, TicksOnlyWhileSomeoneListensAndForgetsTheDestroyed)
{
    MotionClock clock(16);
    int ticks = 0;
    auto listener = std::make_unique<QObject>();
    clock.subscribe(listener.get(), [&] { ++ticks; });
    EXPECT_TRUE(clock.isTicking());
    clock.tickNow();
    EXPECT_EQ(ticks, 1);
    listener.reset();
    EXPECT_FALSE(clock.isTicking());
    clock.tickNow();
    EXPECT_EQ(ticks, 1);

    // A listener that leaves during a tick does not disturb the others.
    QObject first;
    QObject second;
    clock.subscribe(&first, [&] { clock.unsubscribe(&second); });
    clock.subscribe(&second, [&] { clock.unsubscribe(&first); });
    clock.tickNow();
    EXPECT_NE(clock.isSubscribed(&first), clock.isSubscribed(&second));
}

TEST(MotionClock, HeldStandsStillAfterOneLastTickAndResumesForItsListeners)
{
    MotionClock clock(16);
    int ticks = 0;
    QObject listener;
    clock.subscribe(&listener, [&] { ++ticks; });
    clock.setHeld(true);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(clock.isTicking());

    // A listener that comes while the clock is held does not start it.
    QObject late;
    clock.subscribe(&late, [] {});
    EXPECT_FALSE(clock.isTicking());
    clock.setHeld(true);
    EXPECT_EQ(ticks, 1);

    clock.setHeld(false);
    EXPECT_TRUE(clock.isTicking());
    EXPECT_TRUE(clock.isSubscribed(&listener));
}

TEST(MotionClock, ARiderTicksInItsCarriersFramesWhileTheCarrierRunsAndOnItsOwnTimerOtherwise)
{
    qint64 nowMs = 1000;
    MotionClock::setTimeSource([&] { return nowMs; });
    MotionClock carrier(16);
    MotionClock rider(40);
    rider.rideOn(carrier);
    int riderTicks = 0;
    QObject dot;
    rider.subscribe(&dot, [&] { ++riderTicks; });
    EXPECT_TRUE(rider.isTicking()) << "alone, the rider runs on its own timer";

    QObject glide;
    int carrierTicks = 0;
    carrier.subscribe(&glide, [&] { ++carrierTicks; });
    EXPECT_TRUE(carrier.isTicking());
    EXPECT_TRUE(rider.isTicking()) << "carried";

    // A second of the carrier's frames: the rider is told in some of them, at about its own pace.
    for (int frame = 0; frame < 60; ++frame) {
        nowMs += 16;
        carrier.tickNow();
    }
    EXPECT_EQ(carrierTicks, 60);
    EXPECT_GE(riderTicks, 24);
    EXPECT_LE(riderTicks, 31);

    // Once the carrier rests, the rider's timer takes over; a held rider is not carried.
    carrier.unsubscribe(&glide);
    EXPECT_FALSE(carrier.isTicking());
    EXPECT_TRUE(rider.isTicking());
    carrier.subscribe(&glide, [] {});
    rider.setHeld(true);
    const int held = riderTicks;
    for (int frame = 0; frame < 10; ++frame) {
        nowMs += 16;
        carrier.tickNow();
    }
    EXPECT_EQ(riderTicks, held);
    EXPECT_FALSE(rider.isTicking());
    MotionClock::setTimeSource({});
}

} // namespace
