#include "design/tokens/ODColor.h"
#include "design/tokens/ODTheme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct LuminanceCase {
    const char* name;
    QColor color;
    double luminance;
};

class ODColorLuminance : public ::testing::TestWithParam<LuminanceCase> { };

TEST_P(ODColorLuminance, FollowsWcag)
{
    EXPECT_NEAR(ODColor::relativeLuminance(GetParam().color), GetParam().luminance, 0.0005) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODColorLuminance,
                         ::testing::Values(LuminanceCase{"textBright", ODColor::textBright, 0.9205},
                                           LuminanceCase{"canvas", ODColor::canvas, 0.0019},
                                           LuminanceCase{"white", QColor(255, 255, 255), 1.0},
                                           LuminanceCase{"black", QColor(0, 0, 0), 0.0},
                                           // Opacity plays no part.
                                           LuminanceCase{"translucent white", QColor(255, 255, 255, 10), 1.0},
                                           // A colour in another model is measured in sRGB.
                                           LuminanceCase{"hsv white", QColor::fromHsvF(0, 0, 1), 1.0},
                                           LuminanceCase{"no sRGB form", QColor(), 0.0}));

struct FillCase {
    const char* name;
    QColor fill;
    QColor text;
};

class ODColorOnFill : public ::testing::TestWithParam<FillCase> { };

TEST_P(ODColorOnFill, PicksTheBetterContrast)
{
    EXPECT_EQ(ODColor::onFill(GetParam().fill), GetParam().text) << GetParam().name;
}

// A grey whose contrast against both candidates is the same: L = sqrt((Lb + 0.05)(Lc + 0.05)) - 0.05.
QColor equalContrastGrey()
{
    const double lb = ODColor::relativeLuminance(ODColor::textBright);
    const double lc = ODColor::relativeLuminance(ODColor::canvas);
    const double target = std::sqrt((lb + 0.05) * (lc + 0.05)) - 0.05;
    // Invert the sRGB curve for a grey (all three channels equal).
    const double c = target <= 0.0031308 ? target * 12.92 : 1.055 * std::pow(target, 1 / 2.4) - 0.055;
    return QColor::fromRgbF(c, c, c);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODColorOnFill,
                         ::testing::Values(FillCase{"teal", ODColor::teal, ODColor::canvas},
                                           FillCase{"violet", ODColor::violet, ODColor::canvas},
                                           FillCase{"teal-violet secondary", rgbF(0.393, 0.343, 0.866),
                                                    ODColor::textBright},
                                           FillCase{"canvas", ODColor::canvas, ODColor::textBright},
                                           FillCase{"no sRGB form counts as black", QColor(), ODColor::textBright}));

TEST(ODColorOnFill, ATieGivesBrightText)
{
    const QColor grey = equalContrastGrey();
    const double lf = ODColor::relativeLuminance(grey);
    const double bright = (ODColor::relativeLuminance(ODColor::textBright) + 0.05) / (lf + 0.05);
    const double dark = (lf + 0.05) / (ODColor::relativeLuminance(ODColor::canvas) + 0.05);
    // 16-bit channels leave the two ratios a hair apart at most; the rule only turns dark when canvas is
    // strictly better, so nudging the grey the other way must flip it.
    ASSERT_NEAR(bright, dark, 0.001);
    EXPECT_EQ(ODColor::onFill(grey.darker(101)), ODColor::textBright);
    EXPECT_EQ(ODColor::onFill(grey.lighter(102)), ODColor::canvas);
}

TEST(ODColorTokens, HoldTheirExactComponents)
{
    // Built at compile time, the tokens equal what Qt makes from the same components at run time.
    EXPECT_EQ(ODColor::canvas, QColor::fromRgbF(0.0157, 0.0235, 0.0549));
    EXPECT_EQ(ODColor::panel, QColor::fromRgbF(0.0471, 0.0667, 0.1333, 0.55));
    EXPECT_EQ(ODColor::lightPurple, QColor::fromRgbF(0.769, 0.71, 0.992));
    EXPECT_EQ(ODColor::canvas.name(), u"#04060e");
    EXPECT_EQ(ODColor::amberDeep.name(), u"#f59e0b");
}

TEST(ODColorTokens, GradientsSpreadTheirColoursOverTheShape)
{
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(image.rect(), ODColor::tealGradient.brush(image.rect()));
    painter.end();
    // Leading edge to trailing edge, whatever the shape's position.
    EXPECT_LE(std::abs(image.pixelColor(0, 20).red() - ODColor::tealDeep.red()), 2);
    EXPECT_LE(std::abs(image.pixelColor(199, 20).red() - ODColor::teal.red()), 2);
    EXPECT_EQ(image.pixelColor(100, 0), image.pixelColor(100, 39));

    const QBrush brand = ODColor::brandMark.brush(QRectF(10, 20, 100, 100));
    const auto* radial = static_cast<const QRadialGradient*>(brand.gradient());
    ASSERT_EQ(brand.style(), Qt::RadialGradientPattern);
    EXPECT_EQ(radial->center(), QPointF(44, 50));
    EXPECT_EQ(radial->radius(), 20);
    ASSERT_EQ(radial->stops().size(), 3);
    EXPECT_EQ(radial->stops()[1], QGradientStop(0.5, ODColor::tealDeep));
}

} // namespace
