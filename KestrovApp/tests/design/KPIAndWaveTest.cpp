#include "design/components/ODKPIRow.h"
#include "design/components/ODWaveChart.h"
#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"
#include "support/MotionTime.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrov;

namespace {

ODKPITile tile(const QString& label, double fraction, const QString& value = QStringLiteral("42"))
{
    return {label, value, QStringLiteral("%"), ODColor::teal, fraction};
}

TEST(ODKPITiles, NoBarForNothingOrNoNumberAndTwelvePixelsLess)
{
    const int withBar = ODKPITileView::heightOf(tile(QStringLiteral("a"), 30));
    for (double fraction : {0.0, -5.0, std::nan("")}) {
        EXPECT_FALSE(tile(QStringLiteral("a"), fraction).hasBar()) << fraction;
        EXPECT_EQ(ODKPITileView::heightOf(tile(QStringLiteral("a"), fraction)), withBar - 12) << fraction;
    }
    EXPECT_TRUE(tile(QStringLiteral("a"), 0.3).hasBar());
    EXPECT_EQ(tile(QStringLiteral("GPU"), 1).id(), QStringLiteral("GPU"));
}

TEST(ODKPITiles, ValueShrinksBeforeItIsCut)
{
    const ODKPITile fits = tile(QStringLiteral("a"), 0, QStringLiteral("87.5"));
    EXPECT_EQ(ODKPITileView::fittedValue(fits, 200).scale, 1);
    const ODKPITile longer = tile(QStringLiteral("a"), 0, QStringLiteral("1234567890123"));
    const TextLine::Fitted shrunk = ODKPITileView::fittedValue(longer, 190);
    EXPECT_LT(shrunk.scale, 1);
    EXPECT_GE(shrunk.scale, 0.6);
    EXPECT_EQ(shrunk.text, longer.value);
    const ODKPITile longest = tile(QStringLiteral("a"), 0, QStringLiteral("123456789012345678901234"));
    const TextLine::Fitted cut = ODKPITileView::fittedValue(longest, 190);
    EXPECT_DOUBLE_EQ(cut.scale, 0.6);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
}

TEST(UiKPIRow, ThreeTilesAt330FlowTwoAndOne)
{
    QWidget host;
    auto* row = new ODKPIRow(
        {tile(QStringLiteral("one"), 30), tile(QStringLiteral("two"), 0), tile(QStringLiteral("three"), 0)}, &host);
    const int withBar = ODKPITileView::heightOf(tile(QStringLiteral("one"), 30));
    EXPECT_EQ(row->heightForWidth(330), withBar + 12 + (withBar - 12));
    row->setGeometry(0, 0, 330, row->heightForWidth(330));
    host.show();
    QApplication::processEvents();
    const QList<ODKPITileView*> views = row->tileViews();
    ASSERT_EQ(views.size(), 3);
    EXPECT_EQ(views[0]->geometry(), QRect(0, 0, 159, withBar));
    EXPECT_EQ(views[1]->geometry(), QRect(171, 0, 159, withBar - 12)); // its own height at the top of the cell
    EXPECT_EQ(views[2]->geometry(), QRect(0, withBar + 12, 159, withBar - 12));

    // A longer list grows a second row the same way, with views appended for the new tiles.
    row->setTiles({tile(QStringLiteral("1"), 30), tile(QStringLiteral("2"), 30), tile(QStringLiteral("3"), 30),
                   tile(QStringLiteral("4"), 30), tile(QStringLiteral("5"), 30)});
    row->setGeometry(0, 0, 644, row->heightForWidth(644));
    QApplication::processEvents();
    ASSERT_EQ(row->tileViews().size(), 5);
    EXPECT_EQ(row->tileViews()[4]->geometry(), QRect(0, withBar + 12, 152, withBar));
    EXPECT_TRUE(row->tileViews()[4]->isVisible());

    row->setTiles({tile(QStringLiteral("one"), 0)});
    EXPECT_EQ(row->tileViews().size(), 1);
    EXPECT_EQ(row->tileViews()[0], views[0]);
    row->setTiles({});
    EXPECT_EQ(row->heightForWidth(330), 0);
}

TEST(UiKPIRow, InAColumnTakesTheHeightOfAllItsRows)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row
        = new ODKPIRow({tile(QStringLiteral("1"), 30), tile(QStringLiteral("2"), 30), tile(QStringLiteral("3"), 30)});
    column->addWidget(row);
    column->addStretch(1);
    page.resize(330, 600);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(row->height(), row->heightForWidth(330));
    EXPECT_EQ(row->tileViews()[2]->geometry().bottom(), row->height() - 1);
}

TEST(UiKPIRow, BarsGlideOverTheRowsMotionAndTheFirstSharesStand)
{
    test::MotionTime time;
    const auto tile = [](double fraction) {
        return ODKPITile{QStringLiteral("Utilization"), {}, {}, Qt::red, fraction};
    };
    for (const bool moves : {true, false}) {
        ODKPIRow row;
        row.setMotion(moves ? Motion::easeInOut(0.22) : Motion::none());
        row.setTiles({tile(20)});
        ODKPITileView* view = row.tileViews().value(0);
        ASSERT_NE(view, nullptr);
        EXPECT_DOUBLE_EQ(view->shownFraction(time.now()), 20) << "the first share stands at once";
        row.setTiles({tile(80)});
        time.advance(110);
        if (moves) {
            EXPECT_NEAR(view->shownFraction(time.now()), 50, 1) << "half-way after 0.11 s";
        } else {
            EXPECT_DOUBLE_EQ(view->shownFraction(time.now()), 80);
        }
        time.advance(110);
        EXPECT_DOUBLE_EQ(view->shownFraction(time.now()), 80) << moves;
    }
}

TEST(ODWavePoints, SpanTheFrameFromTheLeftEdgeToTheRight)
{
    const QSizeF size(100, 50);
    auto points = [&](const QList<double>& series, std::optional<std::pair<double, double>> range = {}) {
        return ODWaveChart::wavePoints(ODWaveChart::normalizedSeries(series, range), size);
    };
    EXPECT_EQ(points({0, 10}), (QList<QPointF>{{0, 50}, {100, 0}}));
    EXPECT_EQ(points({3, 3, 3}), (QList<QPointF>{{0, 25}, {50, 25}, {100, 25}}));
    EXPECT_EQ(points({1, 1 + 5e-7}), (QList<QPointF>{{0, 25}, {100, 25}}));
    EXPECT_EQ(points({50, 150, -50}, std::pair{0.0, 100.0}), (QList<QPointF>{{0, 25}, {50, -25}, {100, 75}}));
    EXPECT_EQ(points({10, 20}, std::pair{5.0, 5.0}), (QList<QPointF>{{0, 25}, {100, 25}}));
    EXPECT_EQ(points({10, 20}, std::pair{std::nan(""), 5.0}), (QList<QPointF>{{0, 25}, {100, 25}}));
    EXPECT_TRUE(points({}).isEmpty());
    EXPECT_TRUE(points({7}).isEmpty());
}

TEST(ODWavePoints, ANumberMissingLeavesAGapAndNoArea)
{
    const QSizeF size(90, 30);
    const QList<QPointF> points
        = ODWaveChart::wavePoints(ODWaveChart::normalizedSeries({1, 2, std::nan(""), 2, 3}, {}), size);
    ASSERT_EQ(points.size(), 5);
    const QPainterPath line = ODWaveChart::linePath(points);
    EXPECT_EQ(line.elementCount(), 4);
    EXPECT_TRUE(line.elementAt(2).isMoveTo());
    EXPECT_TRUE(ODWaveChart::areaPath(points, size).isEmpty());

    const QList<QPointF> whole = ODWaveChart::wavePoints({0, 1}, size);
    const QPainterPath area = ODWaveChart::areaPath(whole, size);
    EXPECT_EQ(area.boundingRect(), QRectF(0, 0, 90, 30));
    EXPECT_TRUE(area.contains(QPointF(80, 25)));
    EXPECT_FALSE(area.contains(QPointF(10, 5)));
}

TEST(UiWaveChart, DrawsAreaUnderALineAndDashes)
{
    ODWaveChart chart({{1, 1, 1}, Qt::red, 0.2, 2, true});
    chart.resize(200, 40);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_NEAR(image.pixelColor(100, 35).alphaF(), 0.2, 0.01); // the area fills the lower half
    EXPECT_EQ(image.pixelColor(100, 5).alpha(), 0);
    int lit = 0;
    int dark = 0;
    for (int x = 2; x < 198; ++x)
        (image.pixelColor(x, 20).alphaF() > 0.9 ? lit : dark) += 1;
    EXPECT_GT(lit, 60);
    EXPECT_GT(dark, 30); // gaps between dashes, where only the area shows

    chart.setValue({{5}, Qt::red, 0.2, 2, false});
    image.fill(Qt::transparent);
    chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(100, 35).alpha(), 0);
}

TEST(UiWaveChart, ANewSeriesMovesFromTheLineShown)
{
    test::MotionTime time;
    ODWaveChart chart({{0, 10}, Qt::red, 0, 2, false});
    chart.resize(100, 40);
    chart.setMotion(Motion::easeInOut(0.6));
    chart.setValue({{10, 0}, Qt::red, 0, 2, false});
    auto litAt = [&chart](int x, int y) {
        QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixelColor(x, y).alpha() > 200;
    };
    // Half-way the two ends have met at half height: the line lies flat across the middle.
    time.step(300);
    EXPECT_TRUE(litAt(10, 20));
    EXPECT_TRUE(litAt(90, 20));
    time.step(300);
    EXPECT_TRUE(litAt(10, 4));
    EXPECT_FALSE(litAt(10, 20));
}

} // namespace
