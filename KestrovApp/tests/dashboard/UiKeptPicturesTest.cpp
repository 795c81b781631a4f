#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/ODDashGPUBars.h"
#include "screens/dashboard/ODDashKPITileButton.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kestrov {
namespace {

// The dashboard's tiles and bars keep pictures of what does not move in a glide. A picture kept past a change of
// what it shows is the fault to catch: whatever changed, the view must draw as one made afresh with its new figures.
class KeptPictures : public ::testing::Test {
protected:
    KeptPictures()
    {
        MotionClock::setTimeSource([this] { return now; });
    }
    ~KeptPictures() override { MotionClock::setTimeSource({}); }

    qint64 now = 1'000'000;
};

// The largest difference of a colour channel between two pictures of one size.
int mostDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max(
                {most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return most;
}

ODKPITile healthTile()
{
    return {QStringLiteral("Lab Health"), QStringLiteral("92"), QStringLiteral("%"), ODColor::teal, 92};
}

struct TileChange {
    const char* name;
    std::function<void(ODKPITile&)> change;
    int width = 260;
};

class KeptTilePicture : public KeptPictures, public ::testing::WithParamInterface<TileChange> { };

TEST_P(KeptTilePicture, ATileDrawsWhatANewTileWithItsFiguresDraws)
{
    ODDashKPITileButton kept;
    kept.resize(260, kept.height());
    kept.setTile(healthTile());
    const QImage before = kept.grab().toImage();

    ODKPITile changed = healthTile();
    GetParam().change(changed);
    kept.setTile(changed);
    kept.resize(GetParam().width, kept.height());
    now += ODDashKPITileButton::glideMs;

    ODDashKPITileButton fresh;
    fresh.resize(GetParam().width, fresh.height());
    fresh.setTile(changed);
    const QImage expected = fresh.grab().toImage();
    ASSERT_NE(before, expected);
    EXPECT_EQ(kept.grab().toImage(), expected);
}

INSTANTIATE_TEST_SUITE_P(Changes,
                         KeptTilePicture,
                         ::testing::Values(TileChange{"value", [](ODKPITile& t) { t.value = QStringLiteral("47"); }},
                                           TileChange{"unit", [](ODKPITile& t) { t.unit = QStringLiteral("pts"); }},
                                           TileChange{"colour", [](ODKPITile& t) { t.color = ODColor::red; }},
                                           TileChange{"label",
                                                      [](ODKPITile& t) { t.label = QStringLiteral("Busy GPUs"); }},
                                           TileChange{"share", [](ODKPITile& t) { t.fraction = 30; }},
                                           TileChange{"width", [](ODKPITile&) {}, 340}),
                         [](const auto& info) { return std::string(info.param.name); });

// Half-way through a glide the bar stands at the share of that moment over the tile's kept picture, as a tile
// drawn whole at that share would show it (but for the rounding of laying the kept picture down in one piece).
TEST_F(KeptPictures, AGlidingBarIsDrawnOverTheKeptTileAtItsShareOfTheMoment)
{
    ODDashKPITileButton tile;
    tile.resize(260, tile.height());
    tile.setTile(healthTile());
    (void)tile.grab();
    ODKPITile lower = healthTile();
    lower.fraction = 40;
    tile.setTile(lower);
    now += ODDashKPITileButton::glideMs / 2;
    const double shown = tile.shownFraction(now);
    ASSERT_GT(shown, 40);
    ASSERT_LT(shown, 92);

    // On the ground that a grab gives the widget.
    QImage whole(tile.size(), QImage::Format_RGB32);
    whole.fill(tile.palette().color(QPalette::Window));
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        ODKPITile atMoment = lower;
        atMoment.fraction = shown;
        ODKPITileView::paint(painter, QRectF(tile.rect()), atMoment, true);
    }
    const QImage drawn = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), whole.size());
    EXPECT_LE(mostDifference(drawn, whole), 2);
}

TEST_F(KeptPictures, TheGPUBarsDrawTheirServersNewLines)
{
    const ODDashGPUBarsValue first{{{QStringLiteral("a-0"), 40, QStringLiteral("40%"), QStringLiteral("A·0")}},
                                   {QStringLiteral("lab-a · 1× NVIDIA A100")}};
    ODDashGPUBarsValue renamed = first;
    renamed.servers = {QStringLiteral("lab-b · 1× NVIDIA H100")};

    ODDashGPUBars kept;
    kept.resize(400, kept.sizeHint().height());
    kept.setValue(first);
    const QImage before = kept.grab().toImage();
    kept.setValue(renamed);
    now += 1000;

    ODDashGPUBars fresh;
    fresh.resize(400, fresh.sizeHint().height());
    fresh.setValue(renamed);
    const QImage expected = fresh.grab().toImage();
    ASSERT_NE(before, expected);
    EXPECT_EQ(kept.grab().toImage(), expected);
}

} // namespace
} // namespace kestrov
