#include "design/components/ODHistoryProgress.h"
#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"
#include "support/MotionTime.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(ODHistoryProgressText, TimeLeftAndCounter)
{
    const std::pair<qint64, const char*> cases[] = {
        {239, "~2s to a full window"}, {196, "~88s to a full window"}, {195, "~2m to a full window"},
        {0, "~8m to a full window"},   {120, "~4m to a full window"},  {225, "~30s to a full window"},
        {240, "window full"},          {1000, "window full"},          {-30, "~9m to a full window"},
    };
    for (const auto& [samples, text] : cases)
        EXPECT_EQ(ODHistoryProgress::etaText(samples), QString::fromUtf8(text)) << samples;
    EXPECT_EQ(ODHistoryProgress::counterText(12), QStringLiteral("12 / 240 samples · ~8m to a full window"));
    EXPECT_EQ(ODHistoryProgress::statusText(0), QStringLiteral("gathering history…"));
    EXPECT_EQ(ODHistoryProgress::statusText(1), QStringLiteral("gathering history…"));
    EXPECT_EQ(ODHistoryProgress::statusText(2), QStringLiteral("building the window…"));
}

TEST(ODHistoryProgressText, FillNeverThinnerThanThreeOnceASampleExists)
{
    const std::pair<double, qreal> cases[]
        = {{0, 0}, {-0.5, 0}, {std::nan(""), 0}, {1.0 / 240, 3}, {0.5, 105}, {1, 210}, {1.4, 210}};
    for (const auto& [share, width] : cases)
        EXPECT_DOUBLE_EQ(ODHistoryProgress::fillWidth(share, 210), width) << share;
}

// The drawn extent of the bar's fill: the last column of the bar's middle row that is clearly teal.
int drawnFill(ODHistoryProgress& progress)
{
    QImage image(progress.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ODColor::canvas);
    progress.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRectF bar = progress.barRect(QSizeF(progress.size()));
    const int y = int(bar.center().y());
    int extent = 0;
    for (int x = int(bar.left()); x < int(bar.right()); ++x) {
        if (image.pixelColor(x, y).green() > 150)
            extent = x - int(bar.left()) + 1;
    }
    return extent;
}

TEST(UiHistoryProgress, FillIsDrawnAtItsWidth)
{
    for (const auto& [samples, width] : {std::pair{0, 0}, {1, 3}, {120, 105}, {240, 210}, {500, 210}}) {
        ODHistoryProgress progress(samples, 130);
        progress.resize(300, 130);
        EXPECT_NEAR(drawnFill(progress), width, 1) << samples;
    }
}

TEST(UiHistoryProgress, NewCountsEaseOutToTheirWidth)
{
    test::MotionTime time;
    ODHistoryProgress progress(0, 130);
    progress.resize(300, 130);
    progress.setSampleCount(240);
    time.step(175);
    const int halfway = drawnFill(progress);
    // Ease-out: past the middle at half time, short of the end.
    EXPECT_GT(halfway, 105);
    EXPECT_LT(halfway, 205);
    time.step(200);
    EXPECT_NEAR(drawnFill(progress), 210, 1);
    EXPECT_FALSE(MotionClock::transitions().isSubscribed(&progress));
}

} // namespace
