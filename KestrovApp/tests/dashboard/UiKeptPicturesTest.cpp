#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/ODDashGPUBars.h"
#include "screens/dashboard/ODDashKPITileButton.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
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

// The regions of the paint events `widget` gets.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

// Moves the time on by `ms` milliseconds a frame of the transitions clock at a time, repainting after each.
void tickThrough(qint64& now, qint64 ms)
{
    for (qint64 spent = 0; spent <= ms; spent += MotionClock::transitions().interval()) {
        now += MotionClock::transitions().interval();
        MotionClock::transitions().tickNow();
        QCoreApplication::processEvents();
    }
}

// A glide of a few pixels repaints a frame only when a bar moves by a pixel, and only that bar's column; the frame
// that ends it draws the whole view as one made afresh.
TEST_F(KeptPictures, AGPUBarGlidingAFewPixelsRepaintsOnlyItsColumnAsOftenAsItMoves)
{
    const auto bars = [](double a) {
        return ODDashGPUBarsValue{{{QStringLiteral("a-0"), a, QStringLiteral("A"), QStringLiteral("A·0")},
                                   {QStringLiteral("a-1"), 70, QStringLiteral("70%"), QStringLiteral("A·1")}},
                                  {QStringLiteral("lab-a · 2× NVIDIA A100")}};
    };
    ODDashGPUBars view;
    view.resize(400, view.sizeHint().height());
    view.setValue(bars(40));
    view.show();
    QCoreApplication::processEvents();
    PaintRecorder paints(&view);
    view.setValue(bars(45)); // 4.4 pixels taller
    QCoreApplication::processEvents();
    paints.regions.clear();
    tickThrough(now, 700);

    ASSERT_GE(paints.regions.size(), 2);
    // The last frame stands the glide still, drawn whole.
    EXPECT_EQ(paints.regions.takeLast(), QRegion(view.rect()));
    EXPECT_LE(paints.regions.size(), 6) << "of " << 700 / MotionClock::transitions().interval() << " ticks";
    // The other bar, 44 wide, stands in the middle of the right half.
    for (const QRegion& frame : paints.regions)
        EXPECT_LT(frame.boundingRect().right(), view.width() * 3 / 4 - 22) << "the other bar was repainted";

    ODDashGPUBars fresh;
    fresh.resize(view.size());
    fresh.setValue(bars(45));
    EXPECT_EQ(view.grab().toImage(), fresh.grab().toImage());
}

// A glide frame draws again only the parts it damaged, each cleared first: a twin that glides out of sight and
// then draws all it missed in one go shows the same picture as the view drawn a frame at a time.
TEST_F(KeptPictures, AGlideFrameDrawsOnlyItsDamageAndMatchesADrawingMadeInOneGo)
{
    const auto bars = [](double a, double b) {
        return ODDashGPUBarsValue{{{QStringLiteral("a-0"), a, QStringLiteral("A"), QStringLiteral("A·0")},
                                   {QStringLiteral("a-1"), b, QStringLiteral("B"), QStringLiteral("A·1")}},
                                  {QStringLiteral("lab-a · 2× NVIDIA A100")}};
    };
    ODDashGPUBars view;
    ODDashGPUBars twin;
    for (ODDashGPUBars* bars40 : {&view, &twin}) {
        bars40->resize(400, bars40->sizeHint().height());
        bars40->setValue(bars(40, 70));
        bars40->show();
    }
    QCoreApplication::processEvents();
    // One bar glides: the other, whose look no frame changes, is drawn as it was.
    view.setValue(bars(75, 70));
    twin.setValue(bars(75, 70));
    twin.hide();
    QCoreApplication::processEvents();
    PaintRecorder paints(&view);
    for (int frame = 0; frame < 40 && paints.regions.size() < 4; ++frame) {
        now += MotionClock::transitions().interval();
        MotionClock::transitions().tickNow();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(paints.regions.size(), 4);
    EXPECT_NE(paints.regions.back(), QRegion(view.rect())) << "still gliding";
    twin.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.grab().toImage(), twin.grab().toImage());
}

TEST_F(KeptPictures, ATileBarGlidingAFewPixelsRepaintsItsStripAsOftenAsItMoves)
{
    ODDashKPITileButton tile;
    tile.resize(260, tile.height());
    tile.setTile(healthTile());
    tile.show();
    QCoreApplication::processEvents();
    PaintRecorder paints(&tile);
    ODKPITile lower = healthTile();
    lower.fraction = 90; // about 4 pixels shorter
    tile.setTile(lower);
    QCoreApplication::processEvents();
    paints.regions.clear();
    tickThrough(now, ODDashKPITileButton::glideMs + 100);

    ASSERT_GE(paints.regions.size(), 2);
    EXPECT_LE(paints.regions.size(), 7) << "of " << ODDashKPITileButton::glideMs / 16 << " ticks";
    for (const QRegion& frame : paints.regions)
        EXPECT_LT(frame.boundingRect().height(), tile.height() / 2) << "more than the bar's strip was repainted";
    EXPECT_EQ(tile.shownFraction(now), 90);
}

} // namespace
} // namespace kestrov
