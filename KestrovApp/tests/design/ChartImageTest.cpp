// The chart image: its marks, its curve and the pixels it paints.
#include "design/paint/ChartImage.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kestrov;

namespace {

struct MarksCase {
    const char* name;
    double low;
    double high;
    int desired;
    bool time;
    QList<double> marks;
};

class ChartImageMarks : public ::testing::TestWithParam<MarksCase> { };

TEST_P(ChartImageMarks, FallOnNiceSteps)
{
    const MarksCase& c = GetParam();
    EXPECT_EQ(c.time ? ChartImage::niceTimeMarks(c.low, c.high, c.desired)
                     : ChartImage::niceMarks(c.low, c.high, c.desired),
              c.marks);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges,
    ChartImageMarks,
    ::testing::Values(MarksCase{"Hundred", 0, 100, 3, false, {0, 50, 100}},
                      MarksCase{"OddTop", 0, 123, 3, false, {0, 50, 100}},
                      MarksCase{"Fractions", 0, 1, 3, false, {0, 0.5, 1}},
                      MarksCase{"Steps", 25, 10000, 4, false, {2000, 4000, 6000, 8000, 10000}},
                      MarksCase{"Negative", -3, 7, 4, false, {-2, 0, 2, 4, 6}},
                      MarksCase{"Empty", 5, 5, 3, false, {}},
                      MarksCase{"NotFinite", 0, std::nan(""), 3, false, {}},
                      // Two hours from a whole hour: half-hours, as a clock reads them.
                      MarksCase{"TwoHours", 7200, 14400, 4, true, {7200, 9000, 10800, 12600, 14400}},
                      MarksCase{"FourMinutesOffTheMinute", 70, 310, 4, true, {120, 180, 240, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the curve's segments start and end: the move, then the last of each cubic's three elements.
QList<QPointF> segmentEnds(const QPainterPath& path)
{
    QList<QPointF> ends;
    for (int i = 0; i < path.elementCount(); i += 3)
        ends << QPointF(path.elementAt(i));
    return ends;
}

TEST(ChartImage, TheCurvePassesThroughEveryPointAndKeepsAStraightRowStraight)
{
    const QList<QPointF> points{{0, 0}, {10, 40}, {12, 41}, {50, 5}};
    EXPECT_EQ(segmentEnds(ChartImage::catmullRom(points)), points);

    // Evenly spaced points on one line: every control point lies on it too.
    const QPainterPath straight = ChartImage::catmullRom({{0, 0}, {10, 10}, {20, 20}, {30, 30}});
    for (int i = 0; i < straight.elementCount(); ++i)
        EXPECT_NEAR(straight.elementAt(i).x, straight.elementAt(i).y, 1e-9) << i;
}

// The row of the topmost pixel of the line's own colour in column `x`, or -1.
int lineRow(const QImage& image, int x)
{
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() < 120 && c.green() > 150 && c.blue() < 140)
            return y;
    }
    return -1;
}

TEST(ChartImage, DrawsTheLineHigherWhereTheValuesAreHigherOnAWhiteImageTwiceTheSize)
{
    ChartImageStyle style;
    style.line = QColor(50, 215, 75);
    style.areaTopOpacity = 0.5;
    style.areaBottomOpacity = 0.05;
    style.timeAxis = true;
    const QImage image = ChartImage::image({{1000, 0}, {1060, 10}, {1120, 50}, {1180, 100}}, style);
    ASSERT_EQ(image.size(), QSize(1248, 448));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white)) << "the inset is white";
    const int left = lineRow(image, 60);
    const int right = lineRow(image, 1100);
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    EXPECT_GT(left, right + 200) << "the line climbs from 0 to 100";
    // The area rests on the value axis's zero at the foot of the plot, just above the time marks.
    EXPECT_NE(image.pixelColor(1100, 380), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1100, 440), QColor(Qt::white));

    const std::optional<QByteArray> png = ChartImage::png({{0, 1}, {1, 2}}, style);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(QImage::fromData(*png, "PNG").size(), QSize(1248, 448));
}

TEST(ChartImage, ThinningKeepsEachColumnsEndsAndExtremesInOrder)
{
    // 10,000 points over 100 one-pixel columns, each column with a spike up and a dip down somewhere inside.
    QList<QPointF> pixels;
    for (int i = 0; i < 10000; ++i) {
        const int inColumn = i % 100;
        const double y = inColumn == 37 ? -50 - i / 100 : inColumn == 71 ? 500 + i / 100 : std::sin(i / 10.0);
        pixels.append(QPointF(i / 100.0, y));
    }
    const QList<QPointF> kept = ChartImage::thinned(pixels, 1);
    EXPECT_LE(kept.size(), 400);
    EXPECT_EQ(kept.first(), pixels.first());
    EXPECT_EQ(kept.last(), pixels.last());
    for (int column = 0; column < 100; ++column) {
        EXPECT_TRUE(kept.contains(pixels[column * 100 + 37])) << "the dip of column " << column;
        EXPECT_TRUE(kept.contains(pixels[column * 100 + 71])) << "the spike of column " << column;
    }
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); }));

    // Few points, or no column width, are left as they are.
    const QList<QPointF> few{{0, 1}, {0.1, 5}, {0.2, 2}, {0.3, 3}};
    EXPECT_EQ(ChartImage::thinned(few, 1), few);
    EXPECT_EQ(ChartImage::thinned(pixels, 0).size(), pixels.size());
}

TEST(ChartImage, NeedsTwoFinitePoints)
{
    const ChartImageStyle style;
    EXPECT_TRUE(ChartImage::image({}, style).isNull());
    EXPECT_TRUE(ChartImage::image({{0, 1}}, style).isNull());
    EXPECT_TRUE(ChartImage::image({{0, 1}, {1, std::nan("")}}, style).isNull());
    EXPECT_EQ(ChartImage::png({{0, 1}}, style), std::nullopt);
    // Two points at one moment, and a flat series, still make a chart.
    EXPECT_FALSE(ChartImage::image({{5, 1}, {5, 1}}, style).isNull());
    EXPECT_FALSE(ChartImage::image({{0, 0}, {1, 0}}, style).isNull());
}

} // namespace
