#include "design/motion/KeyedRowList.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/motion/WidgetFades.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "support/MotionTime.h"
#include "support/RenderedWidget.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

using test::rendered;

// A list of plain coloured widgets on a shown host, over a time line the test moves.
class UiWidgetFades : public ::testing::Test {
protected:
    UiWidgetFades()
    {
        host.resize(200, 100);
        host.setAutoFillBackground(true);
        QPalette black = host.palette();
        black.setColor(QPalette::Window, Qt::black);
        host.setPalette(black);
        fades = new WidgetFades(&host);
        fades->setMotion(Motion::easeOut(0.25));
        host.show();
    }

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

    void step(qint64 ms) { time.step(ms); }

    int redAt(QPoint point) { return rendered(host).pixelColor(point).red(); }

    test::MotionTime time;
    QWidget host;
    WidgetFades* fades = nullptr;
};

TEST_F(UiWidgetFades, ALeavingWidgetFadesOutWhereItStood)
{
    QWidget* leaving = block({0, 0, 100, 20});
    fades->leave(leaving);
    delete leaving;
    EXPECT_EQ(fades->picturesShown(time.now()), 1);
    EXPECT_GT(redAt({50, 10}), 240) << "it still stands, whole, when it goes";
    step(60);
    const int early = redAt({50, 10});
    step(60);
    const int later = redAt({50, 10});
    EXPECT_LT(later, early);
    EXPECT_GT(later, 10);
    step(130);
    EXPECT_EQ(fades->picturesShown(time.now()), 0);
    EXPECT_LT(redAt({50, 10}), 10) << "gone after 0.25 s";
}

TEST_F(UiWidgetFades, AJoiningWidgetFadesInAndKeepsNoEffectAfterwards)
{
    QWidget* joining = block({0, 40, 100, 20});
    fades->enter(joining);
    EXPECT_DOUBLE_EQ(fades->presence(joining, time.now()), 0);
    EXPECT_LT(redAt({50, 50}), 10);
    step(125);
    EXPECT_GT(fades->presence(joining, time.now()), 0.3);
    EXPECT_LT(fades->presence(joining, time.now()), 1);
    step(125);
    EXPECT_DOUBLE_EQ(fades->presence(joining, time.now()), 1);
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
    EXPECT_EQ(fades->picturesShown(time.now()), 0);
    EXPECT_EQ(rebuilt->graphicsEffect(), nullptr);
    EXPECT_LT(redAt({50, 10}), 10);
    EXPECT_GT(redAt({50, 70}), 240);
}

TEST_F(UiWidgetFades, AListMovingFromTheTopDropsAJoiningWidgetToItsPlaceAndRaisesALeavingOne)
{
    fades->setMovesFromTop(true);
    QWidget* joining = block({0, 40, 100, 20});
    fades->enter(joining);
    EXPECT_DOUBLE_EQ(fades->raisedBy(joining, time.now()), 20) << "it starts its own height above its place";
    step(125);
    const double rise = fades->raisedBy(joining, time.now());
    EXPECT_GT(rise, 1.5);
    EXPECT_LT(rise, 20);
    EXPECT_GT(redAt({50, 39}), 30) << "drawn above its place on the way down";
    step(125);
    EXPECT_DOUBLE_EQ(fades->raisedBy(joining, time.now()), 0);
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
    EXPECT_EQ(fades->picturesShown(time.now()), 0);
    EXPECT_LT(redAt({50, 30}), 10);
}

TEST_F(UiWidgetFades, ReducedMotionShowsAJoiningWidgetAtItsPlaceAtOnce)
{
    fades->setMovesFromTop(true);
    ReducedMotion::set(true);
    QWidget* joining = block({0, 40, 100, 20});
    fades->enter(joining);
    const double rise = fades->raisedBy(joining, time.now());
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
    EXPECT_DOUBLE_EQ(fades->drop(joining, time.now()), 20) << "it starts its own height below its place";
    EXPECT_LT(redAt({50, 30}), 10) << "the widget itself waits out of sight";
    step(60);
    const qreal early = fades->drop(joining, time.now());
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 20);
    EXPECT_GT(redAt({50, 30 + int(early)}), 10) << "its picture is drawn lower down, fading in";
    EXPECT_LT(redAt({50, 21}), 10) << "and not yet at the top of its place";
    step(60);
    EXPECT_LT(fades->drop(joining, time.now()), early);
    step(130);
    EXPECT_DOUBLE_EQ(fades->drop(joining, time.now()), 0);
    EXPECT_DOUBLE_EQ(fades->presence(joining, time.now()), 1);
    EXPECT_EQ(fades->picturesShown(time.now()), 0);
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
    EXPECT_EQ(fades->picturesShown(time.now()), 0);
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
    EXPECT_EQ(fades->picturesShown(time.now()), 0);
    EXPECT_EQ(joining->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(fades->drop(joining, time.now()), 0);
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
        EXPECT_EQ(fades->picturesShown(time.now()), 0) << shown;
        EXPECT_EQ(joining->graphicsEffect(), nullptr) << shown;
        EXPECT_DOUBLE_EQ(fades->presence(joining, time.now()), 1) << shown;
        delete joining;
    }
}

TEST_F(UiWidgetFades, AStayingWidgetSlidesFromWhereItStoodToItsNewPlace)
{
    QWidget* staying = block({0, 0, 100, 20});
    fades->slide(staying, staying->pos());
    // The list lays it out lower down only afterwards.
    staying->move(0, 60);
    step(0);
    EXPECT_EQ(fades->slidOffset(staying, time.now()), QPointF(0, -60));
    EXPECT_GT(redAt({50, 10}), 240) << "it is still drawn where it stood";
    EXPECT_LT(redAt({50, 70}), 10);
    step(125);
    const QPointF halfway = fades->slidOffset(staying, time.now());
    EXPECT_LT(halfway.y(), -1);
    EXPECT_GT(halfway.y(), -60);
    EXPECT_GT(redAt({50, 70 + int(halfway.y())}), 240) << "drawn on its way down";
    step(125);
    EXPECT_EQ(fades->slidOffset(staying, time.now()), QPointF());
    EXPECT_EQ(staying->graphicsEffect(), nullptr);
    EXPECT_LT(redAt({50, 10}), 10);
    EXPECT_GT(redAt({50, 70}), 240);
}

// A motion that keeps moving runs while motion is reduced, as a screen that ignores the preference asks; any other
// stands still at once.
TEST_F(UiWidgetFades, AMotionThatKeepsMovingRunsWhileMotionIsReduced)
{
    fades->setMovesFromTop(true);
    ReducedMotion::set(true);
    const auto guard = qScopeGuard([] { ReducedMotion::set(false); });
    for (const bool kept : {true, false}) {
        fades->setKeepsMoving(kept);
        QWidget* leaving = block({0, 40, 100, 20});
        QWidget* staying = block({0, 0, 100, 20});
        fades->leave(leaving);
        delete leaving;
        fades->slide(staying, QPoint(0, 70));
        step(125);
        EXPECT_EQ(fades->picturesShown(time.now()), kept ? 1 : 0) << kept;
        EXPECT_EQ(fades->slidOffset(staying, time.now()).y() > 1, kept) << kept;
        if (kept) {
            EXPECT_GT(redAt({50, 30}), 10) << "the leaving one rises as it fades";
        }
        step(250);
        EXPECT_EQ(fades->picturesShown(time.now()), 0);
        EXPECT_EQ(staying->graphicsEffect(), nullptr);
        delete staying;
    }
}

// A list of coloured rows whose widgets follow their keys.
class Swatch : public QWidget {
public:
    Swatch()
    {
        setAutoFillBackground(true);
        setFixedHeight(20);
    }
    void setColor(const QColor& color)
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }
};

TEST_F(UiWidgetFades, AKeyedListSlidesTheRowsThatStayFadesInNewOnesAndRaisesLeavingOnes)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    auto* panel = new QWidget;
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    layout->insertWidget(0, panel);
    KeyedRowList<Swatch> list(panel, rows);
    const auto paint = [](Swatch* row, qsizetype) { row->setColor(Qt::red); };
    list.show({u"a"_s, u"b"_s, u"c"_s}, paint, Motion::easeOut(0.25));
    QCoreApplication::processEvents();
    const QList<Swatch*> first = list.rows();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(list.fades().picturesShown(time.now()), 0) << "the first list stands at once";

    // "c" goes, "a" and "b" swap places, "d" comes at the top.
    list.show({u"d"_s, u"b"_s, u"a"_s}, paint, Motion::easeOut(0.25));
    QCoreApplication::processEvents();
    step(0);
    const QList<Swatch*> second = list.rows();
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[1], first[1]) << "a key that stays keeps its widget";
    EXPECT_EQ(second[2], first[0]);
    EXPECT_EQ(list.fades().picturesShown(time.now()), 1) << "the leaving row";
    EXPECT_DOUBLE_EQ(list.fades().presence(second[0], time.now()), 0);
    EXPECT_EQ(list.fades().slidOffset(second[2], time.now()), QPointF(0, -40)) << "drawn where it stood";
    step(125);
    EXPECT_GT(list.fades().presence(second[0], time.now()), 0);
    EXPECT_LT(list.fades().presence(second[0], time.now()), 1);
    EXPECT_LT(list.fades().slidOffset(second[2], time.now()).y(), 0);
    EXPECT_GT(list.fades().slidOffset(second[2], time.now()).y(), -40);
    step(125);
    EXPECT_DOUBLE_EQ(list.fades().presence(second[0], time.now()), 1);
    EXPECT_EQ(list.fades().slidOffset(second[2], time.now()), QPointF());
    EXPECT_EQ(list.fades().picturesShown(time.now()), 0);
    for (Swatch* row : second)
        EXPECT_EQ(row->graphicsEffect(), nullptr);

    // Given no motion, a new order stands at once.
    list.show({u"a"_s, u"b"_s, u"d"_s}, paint, Motion::none());
    QCoreApplication::processEvents();
    EXPECT_EQ(list.rows().value(0)->graphicsEffect(), nullptr);
    EXPECT_EQ(list.fades().slidOffset(list.rows().value(0), time.now()), QPointF());
}

} // namespace
