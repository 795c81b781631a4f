#include "design/tokens/OrivTheme.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(ThemeBroker, ServesTheOneThemeWhateverVariantIsStored)
{
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("prefs.conf")));
    for (const std::optional<QString>& stored :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("velmar_danth")),
          std::optional<QString>(QStringLiteral("classic"))}) {
        if (stored)
            preferences.setValue(QString::fromLatin1(PreferenceKey::uiVariant), *stored);
        const ThemeBroker broker(preferences);
        EXPECT_EQ(broker.variant(), UIVariant::velmarDanth);
        EXPECT_EQ(broker.theme(), OrivTheme::velmarDanth());
        EXPECT_EQ(broker.theme().appearance, OrivTheme::ColorScheme::dark);
    }
}

TEST(UIVariant, EncodesAsItsRawValueOnly)
{
    EXPECT_EQ(rawValue(UIVariant::velmarDanth), u"velmar_danth");
    EXPECT_EQ(enumFromRawValue<UIVariant>(u"velmar_danth"), UIVariant::velmarDanth);
    EXPECT_EQ(enumFromRawValue<UIVariant>(u"Velmar_Danth"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<UIVariant>(u"velmarDanth"), std::nullopt);
}

TEST(OrivTheme, SharesTheTokensItNamesAndUsesSystemFonts)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    EXPECT_EQ(theme.palette.surfaceStroke, ODColor::panelBorder);
    EXPECT_EQ(theme.palette.inkSecondary, ODColor::textTertiary);
    EXPECT_EQ(theme.palette.canvasOverlayTop.rgb(), ODColor::tealDeep.rgb());
    EXPECT_NEAR(theme.palette.canvasOverlayTop.alphaF(), 0.1, 0.0001);
    EXPECT_EQ(theme.geometry.chipRadius, 999);
    EXPECT_EQ(theme.chartGridOpacity, 0.12);
    EXPECT_EQ(theme.motion, OrivTheme::Motion::gentle);
    EXPECT_FALSE(theme.surfaceMaterial.has_value());
    EXPECT_NE(theme.typography.cardTitle.family(), u"Space Grotesk");
    EXPECT_NE(theme.typography.monoBody.family(), u"JetBrains Mono");
    EXPECT_EQ(theme.typography.metricValue.weight(), QFont::DemiBold);
}

} // namespace
