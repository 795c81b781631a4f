#include "design/settings/Preferences.h"
#include "design/surfaces/ODBackground.h"
#include "design/tokens/ODColor.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

QDateTime secondsAfterReference(double seconds)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(seconds * 1000));
}

QImage frame(QSize size, double seconds, qreal intensity)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ODBackground::paintFrame(painter, QRectF(QPointF(), QSizeF(size)), seconds, intensity);
    return image;
}

int brightness(const QColor& color)
{
    return color.red() + color.green() + color.blue();
}

TEST(ODBackgroundBlobs, FollowTheClockAndTheHeight)
{
    const auto at0 = ODBackground::blobs(0, QSizeF(1000, 500));
    EXPECT_DOUBLE_EQ(at0[0].centre.x(), 220);
    EXPECT_DOUBLE_EQ(at0[0].centre.y(), 500 * 0.23);
    EXPECT_DOUBLE_EQ(at0[0].radius, 400);
    EXPECT_EQ(at0[0].color, ODColor::tealDeep);
    EXPECT_NEAR(at0[1].centre.x(), 1000 * (0.78 + 0.08 * std::cos(2.0)), 1e-9);
    EXPECT_DOUBLE_EQ(at0[1].radius, 450);
    EXPECT_EQ(at0[1].color, ODColor::violetSoft);
    EXPECT_NEAR(at0[2].centre.y(), 500 * (0.45 + 0.1 * std::sin(1.0)), 1e-9);
    EXPECT_DOUBLE_EQ(at0[2].radius, 325);
    EXPECT_EQ(at0[2].color, ODColor::pinkDeep);

    // The pink glow's slowest swing comes back after 2π / 0.04 seconds.
    const auto later = ODBackground::blobs(2 * M_PI / 0.04, QSizeF(1000, 500));
    EXPECT_NEAR(later[2].centre.x(), at0[2].centre.x(), 1e-6);

    for (const ODBackground::Blob& blob : ODBackground::blobs(12345, QSizeF(800, 0)))
        EXPECT_EQ(blob.radius, 0);
    EXPECT_DOUBLE_EQ(ODBackground::referenceSeconds(secondsAfterReference(90.5)), 90.5);
}

TEST(ODBackgroundFrame, CanvasAtTheCornersGlowsBrighterAtTheirCentres)
{
    // Wide and low: every glow stays clear of the corners whatever the time.
    const QSize size(2000, 200);
    for (double seconds : {0.0, 100.0, 5000.0}) {
        const QImage image = frame(size, seconds, 1.15);
        for (QPoint corner : {QPoint(0, 0), QPoint(1999, 0), QPoint(0, 199), QPoint(1999, 199)})
            EXPECT_EQ(image.pixel(corner), ODColor::canvas.rgb()) << seconds;
        for (const ODBackground::Blob& blob : ODBackground::blobs(seconds, QSizeF(size))) {
            const QPoint centre = blob.centre.toPoint();
            EXPECT_GT(brightness(image.pixelColor(centre)), brightness(ODColor::canvas.toRgb()) + 8) << seconds;
        }
    }
    // A stronger intensity lights the same spot more; a canvas without height is only the base colour.
    const QPoint tealCentre = ODBackground::blobs(0, QSizeF(size))[0].centre.toPoint();
    EXPECT_GT(brightness(frame(size, 0, 1.15).pixelColor(tealCentre)),
              brightness(frame(size, 0, 1.0).pixelColor(tealCentre)));
    const QImage flat = frame(QSize(300, 1), 0, 1.15);
    EXPECT_EQ(flat.pixel(150, 0), ODColor::canvas.rgb());
}

class UiBackdrop : public ::testing::Test {
protected:
    UiBackdrop()
        : preferences(directory.filePath(QStringLiteral("prefs.conf")))
    {
    }

    QImage grabAt(ODBackground& backdrop, double seconds)
    {
        now = seconds;
        QTest::qWait(2 * 1000 / ODBackground::maxFramesPerSecond);
        return backdrop.grab().toImage();
    }

    QTemporaryDir directory;
    Preferences preferences;
    double now = 1000;
};

TEST_F(UiBackdrop, DriftsUntilMotionIsReducedThenFreezes)
{
    ODBackground backdrop(preferences, 1.15);
    backdrop.setClock([this] { return secondsAfterReference(now); });
    backdrop.resize(600, 400);
    backdrop.show();
    EXPECT_TRUE(backdrop.isDrifting());
    const QImage before = grabAt(backdrop, 1000);
    EXPECT_NE(grabAt(backdrop, 1040), before);

    preferences.setReduceMotion(true);
    EXPECT_FALSE(backdrop.isDrifting());
    const QImage frozen = grabAt(backdrop, 1040);
    EXPECT_EQ(grabAt(backdrop, 1100), frozen);

    // Drift resumes where the clock stands now, not where it stopped.
    preferences.setReduceMotion(false);
    EXPECT_TRUE(backdrop.isDrifting());
    EXPECT_EQ(grabAt(backdrop, 1000), before);
}

TEST_F(UiBackdrop, StartsFrozenWhenMotionIsReduced)
{
    preferences.setReduceMotion(true);
    ODBackground backdrop(preferences);
    EXPECT_FALSE(backdrop.isDrifting());
}

// Counts the backdrop's paint events and notes the largest area one of them covered.
class PaintWatch : public QObject {
public:
    int paints = 0;
    QRect largest;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            const QRect area = static_cast<QPaintEvent*>(event)->rect();
            if (area.width() * area.height() > largest.width() * largest.height())
                largest = area;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A small child that repaints itself often, as a breathing dot or a gliding bar does, costs the backdrop only a
// copy of its own patch of the kept frame; a frame is drawn only when the glows have moved.
class UiBackdropFrames : public UiBackdrop, public ::testing::WithParamInterface<bool> { };

TEST_P(UiBackdropFrames, ChildRepaintsCopyTheKeptFrame)
{
    const bool reduceMotion = GetParam();
    preferences.setReduceMotion(reduceMotion);
    ODBackground backdrop(preferences, 1.15);
    backdrop.setClock([this] { return secondsAfterReference(now); });
    backdrop.resize(600, 400);
    auto* child = new QWidget(&backdrop);
    child->setGeometry(40, 30, 12, 12);
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    const QImage first = grabAt(backdrop, now);
    EXPECT_EQ(backdrop.framesDrawn(), 1);

    PaintWatch watch;
    backdrop.installEventFilter(&watch);
    for (int i = 0; i < 5; ++i) {
        child->repaint();
        QTest::qWait(2 * 1000 / ODBackground::maxFramesPerSecond);
    }
    EXPECT_GE(watch.paints, 5);
    EXPECT_TRUE(child->geometry().contains(watch.largest)) << watch.largest.width() << "x" << watch.largest.height();
    EXPECT_EQ(backdrop.framesDrawn(), 1);

    // Forty seconds on, the glows have moved: a drifting backdrop draws them there once, a still one never.
    now += 40;
    QTest::qWait(3 * 1000 / ODBackground::maxFramesPerSecond);
    child->repaint();
    EXPECT_EQ(backdrop.framesDrawn(), reduceMotion ? 1 : 2);
    EXPECT_EQ(backdrop.grab().toImage() == first, reduceMotion);
    EXPECT_EQ(backdrop.framesDrawn(), reduceMotion ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Motion, UiBackdropFrames, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("Reduced") : std::string("Drifting");
});

TEST_F(UiBackdrop, StopsWhileItsWindowIsMinimisedOrHidden)
{
    QWidget window;
    window.resize(600, 400);
    auto* backdrop = new ODBackground(preferences, 1.15, &window);
    backdrop->resize(600, 400);
    window.show();
    EXPECT_TRUE(backdrop->isDrifting());
    window.showMinimized();
    EXPECT_FALSE(backdrop->isDrifting());
    window.showNormal();
    EXPECT_TRUE(backdrop->isDrifting());
    window.hide();
    EXPECT_FALSE(backdrop->isDrifting());
    window.show();
    EXPECT_TRUE(backdrop->isDrifting());
}

} // namespace
