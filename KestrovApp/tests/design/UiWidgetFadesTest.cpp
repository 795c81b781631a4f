#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/motion/WidgetFades.h"

#include <QGraphicsOpacityEffect>
#include <QImage>

#include "support/RenderedWidget.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kestrov;

namespace {

using test::rendered;

// A list of plain coloured widgets on a shown host, over a time line the test moves.
class UiWidgetFades : public ::testing::Test {
protected:
    UiWidgetFades()
    {
        MotionClock::setTimeSource([this] { return now; });
        host.resize(200, 100);
        host.setAutoFillBackground(true);
        QPalette black = host.palette();
        black.setColor(QPalette::Window, Qt::black);
        host.setPalette(black);
        fades = new WidgetFades(&host);
        fades->setMotion(Motion::easeOut(0.25));
        host.show();
    }
    ~UiWidgetFades() override { MotionClock::setTimeSource({}); }

    QWidget* block(const QRect& place)
    {
        auto* widget = new QWidget(&host);
        widget->setAutoFillBackground(true);
        QPalette red = widget->palette();
        red.setColor(QPalette::Window, Qt::red);
        widget->setPalette(red);
        widget->setGeometry(place);
        widget->show();
        return widget;
    }

    void step(qint64 ms)
    {
        now += ms;
        MotionClock::transitions().tickNow();
    }

    int redAt(QPoint point) { return rendered(host).pixelColor(point).red(); }

    qint64 now = 5'000'000;
    QWidget host;
    WidgetFades* fades = nullptr;
};

TEST_F(UiWidgetFades, ALeavingWidgetFadesOutWhereItStood)
{
    QWidget* leaving = block({0, 0, 100, 20});
    fades->leave(leaving);
    delete leaving;
    EXPECT_EQ(fades->picturesShown(now), 1);
    EXPECT_GT(redAt({50, 10}), 240) << "it still stands, whole, when it goes";
    step(60);
    const int early = redAt({50, 10});
    step(60);
    const int later = redAt({50, 10});
    EXPECT_LT(later, early);
    EXPECT_GT(later, 10);
    step(130);
    EXPECT_EQ(fades->picturesShown(now), 0);
    EXPECT_LT(redAt({50, 10}), 10) << "gone after 0.25 s";
}

TEST_F(UiWidgetFades, AJoiningWidgetFadesInAndKeepsNoEffectAfterwards)
{
    QWidget* joining = block({0, 40, 100, 20});
    fades->enter(joining);
    EXPECT_DOUBLE_EQ(fades->presence(joining, now), 0);
    EXPECT_LT(redAt({50, 50}), 10);
    step(125);
    EXPECT_GT(fades->presence(joining, now), 0.3);
    EXPECT_LT(fades->presence(joining, now), 1);
    step(125);
    EXPECT_DOUBLE_EQ(fades->presence(joining, now), 1);
    EXPECT_EQ(joining->graphicsEffect(), nullptr);
    EXPECT_GT(redAt({50, 50}), 240);
}

TEST_F(UiWidgetFades, ARebuiltWidgetGlidesFromItsOldPlaceAndShowsWhenItArrives)
{
    QWidget* old = block({0, 0, 100, 20});
    QWidget* rebuilt = block({0, 60, 100, 20});
    fades->glide(old, rebuilt);
    delete old;
    EXPECT_GT(redAt({50, 10}), 240) << "the picture starts where the old widget stood";
    EXPECT_LT(redAt({50, 70}), 10) << "the new widget waits out of sight";
    step(250);
    EXPECT_EQ(fades->picturesShown(now), 0);
    EXPECT_EQ(rebuilt->graphicsEffect(), nullptr);
    EXPECT_LT(redAt({50, 10}), 10);
    EXPECT_GT(redAt({50, 70}), 240);
}

TEST_F(UiWidgetFades, AListMovingFromTheTopDropsAJoiningWidgetToItsPlaceAndRaisesALeavingOne)
{
    fades->setMovesFromTop(true);
    QWidget* joining = block({0, 40, 100, 20});
    fades->enter(joining);
    EXPECT_DOUBLE_EQ(fades->raisedBy(joining, now), 20) << "it starts its own height above its place";
    step(125);
    const double rise = fades->raisedBy(joining, now);
    EXPECT_GT(rise, 1.5);
    EXPECT_LT(rise, 20);
    EXPECT_GT(redAt({50, 39}), 30) << "drawn above its place on the way down";
    step(125);
    EXPECT_DOUBLE_EQ(fades->raisedBy(joining, now), 0);
    EXPECT_EQ(joining->graphicsEffect(), nullptr);
    EXPECT_EQ(joining->geometry(), QRect(0, 40, 100, 20));
    EXPECT_LT(redAt({50, 39}), 10);
    EXPECT_GT(redAt({50, 41}), 240);
    EXPECT_GT(redAt({50, 59}), 240);

    fades->leave(joining);
    delete joining;
    step(125);
    EXPECT_GT(redAt({50, 30}), 10) << "it rises as it fades out";
    EXPECT_LT(redAt({50, 58}), 10);
    step(125);
    EXPECT_EQ(fades->picturesShown(now), 0);
    EXPECT_LT(redAt({50, 30}), 10);
}

TEST_F(UiWidgetFades, ReducedMotionShowsAJoiningWidgetAtItsPlaceAtOnce)
{
    fades->setMovesFromTop(true);
    ReducedMotion::set(true);
    QWidget* joining = block({0, 40, 100, 20});
    fades->enter(joining);
    const double rise = fades->raisedBy(joining, now);
    QGraphicsEffect* effect = joining->graphicsEffect();
    const int red = redAt({50, 41});
    ReducedMotion::set(false);
    EXPECT_DOUBLE_EQ(rise, 0);
    EXPECT_EQ(effect, nullptr);
    EXPECT_GT(red, 240);
}

// A red picture of the size the widget has, as taken before it joined.
QPixmap redPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::red);
    return picture;
}

TEST_F(UiWidgetFades, AJoiningWidgetRisesFromBelowAndEndsInItsPlace)
{
    QWidget* joining = block({0, 20, 100, 20});
    fades->rise(joining, redPicture(joining->size()));
    EXPECT_DOUBLE_EQ(fades->drop(joining, now), 20) << "it starts its own height below its place";
    EXPECT_LT(redAt({50, 30}), 10) << "the widget itself waits out of sight";
    step(60);
    const qreal early = fades->drop(joining, now);
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 20);
    EXPECT_GT(redAt({50, 30 + int(early)}), 10) << "its picture is drawn lower down, fading in";
    EXPECT_LT(redAt({50, 21}), 10) << "and not yet at the top of its place";
    step(60);
    EXPECT_LT(fades->drop(joining, now), early);
    step(130);
    EXPECT_DOUBLE_EQ(fades->drop(joining, now), 0);
    EXPECT_DOUBLE_EQ(fades->presence(joining, now), 1);
    EXPECT_EQ(fades->picturesShown(now), 0);
    EXPECT_EQ(joining->graphicsEffect(), nullptr);
    EXPECT_EQ(joining->geometry(), QRect(0, 20, 100, 20)) << "the list's place is never moved";
    EXPECT_GT(redAt({50, 21}), 240);
    EXPECT_GT(redAt({50, 38}), 240);
    EXPECT_LT(redAt({50, 45}), 10);
}

TEST_F(UiWidgetFades, ALeavingWidgetCanSinkAsItFades)
{
    QWidget* leaving = block({0, 0, 100, 20});
    fades->sink(leaving);
    delete leaving;
    EXPECT_GT(redAt({50, 2}), 240);
    step(125);
    EXPECT_LT(redAt({50, 2}), 10) << "it has sunk below its old top";
    EXPECT_GT(redAt({50, 22}), 10) << "and shows, fading, lower down";
    step(125);
    EXPECT_EQ(fades->picturesShown(now), 0);
    EXPECT_LT(redAt({50, 22}), 10);
}

TEST_F(UiWidgetFades, WithMotionReducedAJoiningWidgetShowsAtOnceInItsPlace)
{
    ReducedMotion::set(true);
    QWidget* joining = block({0, 20, 100, 20});
    fades->rise(joining, redPicture(joining->size()));
    QWidget* leaving = block({0, 60, 100, 20});
    fades->sink(leaving);
    delete leaving;
    ReducedMotion::set(false);
    EXPECT_EQ(fades->picturesShown(now), 0);
    EXPECT_EQ(joining->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(fades->drop(joining, now), 0);
    EXPECT_GT(redAt({50, 30}), 240);
    EXPECT_LT(redAt({50, 70}), 10);
}

TEST_F(UiWidgetFades, WithoutMotionOrOffScreenNothingFades)
{
    for (const bool shown : {true, false}) {
        fades->setMotion(shown ? Motion::none() : Motion::easeOut(0.25));
        host.setVisible(shown);
        QWidget* leaving = block({0, 0, 100, 20});
        QWidget* joining = block({0, 40, 100, 20});
        fades->leave(leaving);
        fades->glide(leaving, joining);
        fades->enter(joining);
        delete leaving;
        EXPECT_EQ(fades->picturesShown(now), 0) << shown;
        EXPECT_EQ(joining->graphicsEffect(), nullptr) << shown;
        EXPECT_DOUBLE_EQ(fades->presence(joining, now), 1) << shown;
        delete joining;
    }
}

} // namespace
