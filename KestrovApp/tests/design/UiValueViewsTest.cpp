#include "design/DesignSystem.h"
#include "design/components/ODBar.h"
#include "design/components/ODDanthDot.h"
#include "design/components/ODDot.h"
#include "design/components/ODDualBar.h"
#include "design/components/ODNavBadge.h"
#include "design/components/ODRadialGauge.h"
#include "design/components/ODTag.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include "support/MotionTime.h"
#include "support/RenderedWidget.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrov;

namespace {

using test::rendered;

// How many pixels of row `y` are clearly `color`'s dominant channel (red or blue here).
int reddish(const QImage& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        count += pixel.alpha() > 128 && pixel.red() > 200 && pixel.green() < 80 ? 1 : 0;
    }
    return count;
}

// Whether a pixel is the red tint (not the bluish track) at `coverage` or more.
bool tinted(const QColor& pixel, qreal coverage = 0.6)
{
    return pixel.alphaF() >= coverage && pixel.red() > 200 && pixel.green() < 80;
}

TEST(ODBarShare, ClampsToASliverAndAFullBar)
{
    const std::pair<double, double> cases[] = {{0, 0.006}, {-3, 0.006}, {0.003, 0.006}, {0.5, 0.5}, {1, 1}, {1.7, 1}};
    for (const auto& [share, shown] : cases)
        EXPECT_DOUBLE_EQ(ODBar::shownFraction(share), shown) << share;
    EXPECT_TRUE(std::isnan(ODBar::shownFraction(std::nan(""))));
    EXPECT_DOUBLE_EQ(ODRadialGauge::shownFraction(0), 0.003);
    EXPECT_DOUBLE_EQ(ODRadialGauge::shownFraction(2), 1);
}

TEST(UiBar, FillsFromTheLeftByItsShare)
{
    for (const auto& [share, filled] : {std::pair{0.0, 3}, {-1.0, 3}, {0.5, 250}, {1.7, 500}, {std::nan(""), 0}}) {
        ODBar bar({share, Qt::red, 6});
        bar.resize(500, 6);
        EXPECT_EQ(bar.height(), 6);
        const QImage image = rendered(bar);
        EXPECT_NEAR(reddish(image, 3), filled, 2) << share;
        if (filled > 0) {
            EXPECT_GT(image.pixelColor(1, 3).red(), 200) << share;
        }
    }
}

TEST(UiBar, MovesFromTheShownShareWhenGivenAMotion)
{
    test::MotionTime time;
    ODBar bar({0.2, Qt::red, 6});
    bar.resize(500, 6);
    bar.setMotion(Motion::easeInOut(0.6));
    bar.setValue({1.0, Qt::red, 6});
    time.step(300);
    EXPECT_NEAR(reddish(rendered(bar), 3), 300, 3); // half-way between 100 and 500
    time.step(300);
    EXPECT_NEAR(reddish(rendered(bar), 3), 500, 2);
}

// With "reduceMotion" on, a changed figure stands at its new value at once and nothing redraws it frame by frame.
TEST(UiBar, ChangesWithoutAGlideWhileMotionIsReduced)
{
    QTemporaryDir directory;
    Preferences preferences(directory.filePath(QStringLiteral("prefs.conf")));
    startDesignSystem(preferences);
    ODBar bar({0.2, Qt::red, 6});
    bar.resize(500, 6);
    // Given its glide before the preference changed.
    bar.setMotion(Motion::easeInOut(0.6));
    bar.show();
    preferences.setReduceMotion(true);
    ASSERT_TRUE(ReducedMotion::isOn());

    bar.setValue({1.0, Qt::red, 6});
    EXPECT_FALSE(MotionClock::transitions().isSubscribed(&bar));
    EXPECT_NEAR(reddish(rendered(bar), 3), 500, 2);

    // A glide under way when the preference comes on stands at its end.
    preferences.setReduceMotion(false);
    EXPECT_FALSE(ReducedMotion::isOn());
    bar.setValue({0.2, Qt::red, 6});
    EXPECT_TRUE(MotionClock::transitions().isSubscribed(&bar));
    preferences.setReduceMotion(true);
    EXPECT_NEAR(reddish(rendered(bar), 3), 100, 2);
    preferences.setReduceMotion(false);
}

TEST(UiDualBar, EmptySharesShowSliversOnDimTracks)
{
    ODDualBar dual({0, 0});
    dual.resize(403, 3);
    const QImage image = rendered(dual);
    // Read bar 0..200 and write bar 203..403: each a bright sliver at its left end, then only the dim track, so
    // an idle disk reads as idle on both sides.
    struct Bar {
        const char* name;
        int start;
        int trackProbe;
        bool (*tinted)(const QColor&);
    };
    const Bar bars[] = {{"read", 0, 150, [](const QColor& c) { return c.green() > 180 && c.blue() > 150; }},
                        {"write", 203, 350, [](const QColor& c) { return c.blue() > 180 && c.red() > 100; }}};
    for (const Bar& bar : bars) {
        const QColor sliver = image.pixelColor(bar.start, 1);
        const QColor track = image.pixelColor(bar.trackProbe, 1);
        EXPECT_TRUE(bar.tinted(sliver)) << bar.name << " sliver " << sliver.name(QColor::HexArgb).toStdString();
        EXPECT_GT(sliver.alpha(), 2 * track.alpha()) << bar.name;
        EXPECT_LT(track.alpha(), 40) << bar.name << " track " << track.name(QColor::HexArgb).toStdString();
    }
    EXPECT_EQ(image.pixelColor(201, 1).alpha(), 0);
}

TEST(UiDualBar, FullSharesFillBothTracks)
{
    ODDualBar dual({1, 1});
    dual.resize(403, 3);
    const QImage image = rendered(dual);
    for (const int x : {100, 195, 300, 395})
        EXPECT_GT(image.pixelColor(x, 1).alpha(), 200) << x;
}

TEST(UiRadialGauge, ArcStartsAtTwelveAndRunsClockwise)
{
    QWidget host;
    host.resize(140, 140);
    auto* gauge = new ODRadialGauge({0.25, Qt::red, QStringLiteral("25%"), 100, 8}, &host);
    gauge->move(20, 20);
    host.show();
    EXPECT_EQ(gauge->size(), QSize(100, 100));
    const QImage image = rendered(host);
    // Circle centre (70, 70), radius 50: the stroke reaches 4 pixels beyond the layout frame.
    auto isArc = [&](double degreesClockwiseFromTwelve) {
        const double angle = degreesClockwiseFromTwelve * M_PI / 180;
        return tinted(image.pixelColor(int(70 + 50 * std::sin(angle)), int(70 - 50 * std::cos(angle))));
    };
    EXPECT_TRUE(isArc(5));
    EXPECT_TRUE(isArc(85));
    EXPECT_FALSE(isArc(95));
    EXPECT_FALSE(isArc(-5));
    EXPECT_GT(image.pixelColor(70, 17).alpha(), 0); // outside the 100 x 100 frame, inside the stroke

    gauge->setValue({0, Qt::red, QString(), 100, 8});
    const QImage sliver = rendered(host);
    // About one pixel of arc, right of twelve o'clock.
    EXPECT_TRUE(tinted(sliver.pixelColor(70, 20), 0.3));
    EXPECT_FALSE(tinted(sliver.pixelColor(76, 20), 0.05));
}

TEST(UiDot, GlowReachesBeyondTheLayoutSize)
{
    QWidget host;
    host.resize(80, 80);
    auto* glowing = new ODDot({Qt::red, true, 10}, &host);
    glowing->move(15, 35);
    auto* plain = new ODDot({Qt::red, false, 10}, &host);
    plain->move(55, 35);
    host.show();
    EXPECT_EQ(glowing->size(), QSize(10, 10));
    EXPECT_EQ(glowing->paintedGeometry(), QRect(4, 24, 32, 32));
    const QImage image = rendered(host);
    EXPECT_GT(image.pixelColor(20, 40).alpha(), 250); // the dot itself
    EXPECT_GT(image.pixelColor(20 + 9, 40).alpha(), 30); // its halo, 9 from the centre
    EXPECT_EQ(image.pixelColor(20 + 17, 40).alpha(), 0); // beyond 1.6 sizes
    EXPECT_GT(image.pixelColor(60, 40).alpha(), 250);
    EXPECT_EQ(image.pixelColor(60 + 9, 40).alpha(), 0);
}

TEST(ODDanthDotBreath, OneTimeDownAndOneTimeUp)
{
    const std::pair<qint64, qreal> cases[]
        = {{0, 1.0}, {550, 0.85}, {1100, 0.7}, {1650, 0.85}, {2200, 1.0}, {3300, 0.7}};
    for (const auto& [elapsed, opacity] : cases)
        EXPECT_NEAR(ODDanthDot::breathingOpacity(elapsed), opacity, 0.005) << elapsed;
    // Ease-in-out: slow at the ends.
    EXPECT_GT(ODDanthDot::breathingOpacity(110), 0.98);
}

TEST(UiDanthDot, BreathesOnTheSharedClockOnlyWhileShown)
{
    ODDanthDot dot(ODColor::green, 8);
    EXPECT_FALSE(MotionClock::breathing().isSubscribed(&dot));
    dot.show();
    EXPECT_TRUE(MotionClock::breathing().isSubscribed(&dot));
    EXPECT_EQ(MotionClock::breathing().interval(), 40);
    dot.hide();
    EXPECT_FALSE(MotionClock::breathing().isSubscribed(&dot));
}

// A frame costs a repaint of all that lies behind the dot: the slow ends of a breath, which change it by next to
// nothing on a tick, are drawn in a few frames, while each step stays no larger than a tick half-way down.
TEST(UiDanthDot, BreathesInStepsNoLargerThanTheFastestTick)
{
    qint64 now = 0;
    MotionClock::setTimeSource([&now] { return now; });
    MotionClock& clock = MotionClock::breathing();
    const qint64 tick = clock.interval();
    qreal fastest = 0;
    for (qint64 at = 0; at < 1100; at += tick)
        fastest = std::max(fastest, ODDanthDot::breathingOpacity(at) - ODDanthDot::breathingOpacity(at + tick));
    EXPECT_LE(ODDanthDot::breathStep, fastest + 0.001);

    ODDanthDot dot(ODColor::green, 8);
    dot.show();
    QCoreApplication::processEvents();
    const QImage lit = dot.grab().toImage();
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QImage dimmest;
    for (now = tick; now <= 2200; now += tick) {
        dot.installEventFilter(&counter);
        clock.tickNow();
        QCoreApplication::processEvents();
        dot.removeEventFilter(&counter);
        if (now == 1100)
            dimmest = dot.grab().toImage();
    }
    // One frame per step down and per step up, of 55 ticks.
    EXPECT_GE(counter.paints, 30);
    EXPECT_LE(counter.paints, 34);
    EXPECT_NE(dimmest, lit);
    EXPECT_EQ(dot.grab().toImage(), lit);
    MotionClock::setTimeSource({});
}

TEST(UiDanthDot, StaysLitAndStillWhileMotionIsReduced)
{
    QTemporaryDir directory;
    Preferences preferences(directory.filePath(QStringLiteral("prefs.conf")));
    startDesignSystem(preferences);
    MotionClock::setTimeSource([] { return qint64(0); });
    ODDanthDot dot(ODColor::green, 8);
    dot.show();
    const QImage lit = dot.grab().toImage();
    // Half a breath later the dot is dimmer, unless motion is reduced.
    MotionClock::setTimeSource([] { return qint64(1100); });
    EXPECT_NE(dot.grab().toImage(), lit);
    preferences.setReduceMotion(true);
    EXPECT_TRUE(MotionClock::breathing().isHeld());
    EXPECT_FALSE(MotionClock::breathing().isTicking());
    EXPECT_EQ(dot.grab().toImage(), lit);

    preferences.setReduceMotion(false);
    EXPECT_FALSE(MotionClock::breathing().isHeld());
    EXPECT_TRUE(MotionClock::breathing().isTicking());
    MotionClock::setTimeSource({});
}

TEST(UiTagsAndBadges, KeepTheirNaturalSize)
{
    const QString text = QStringLiteral("a rather long connection source");
    ODTag tag({text, ODColor::teal, false});
    const qreal width = QFontMetricsF(ODFont::mono(10.5)).horizontalAdvance(text);
    EXPECT_EQ(tag.width(), int(std::ceil(width + 18)));
    EXPECT_EQ(tag.minimumWidth(), tag.maximumWidth());

    ODTag filled({QStringLiteral("ssh"), Qt::red, true});
    const QImage solid = rendered(filled);
    EXPECT_EQ(solid.pixelColor(filled.width() / 2, 2).red(), 255); // the solid tint
    ODTag outlined({QStringLiteral("ssh"), Qt::red, false});
    const QImage faint = rendered(outlined);
    EXPECT_LT(faint.pixelColor(outlined.width() / 2, 2).alpha(), 40);
    EXPECT_GT(faint.pixelColor(outlined.width() / 2, 0).alpha(), faint.pixelColor(outlined.width() / 2, 2).alpha());

    ODNavBadge badge({QStringLiteral("12"), ODColor::red});
    EXPECT_EQ(badge.width(),
              int(std::ceil(QFontMetricsF(ODFont::mono(9)).horizontalAdvance(QStringLiteral("12")) + 14)));
}

} // namespace
