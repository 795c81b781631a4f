#include "design/tokens/ODFont.h"
#include "design/fonts/BundledFonts.h"

#include "support/ChildProcess.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace kestrov;

namespace {

QString resolvedFamily(const QFont& font)
{
    return QFontInfo(font).family();
}

TEST(ODFont, CustomFacesWhenTheProbeFindsThem)
{
    const QFont title = ODFont::font(ODFace::title, 12, QFont::DemiBold, true);
    const QFont mono = ODFont::font(ODFace::mono, 10.5, QFont::Medium, true);
    EXPECT_EQ(title.family(), u"Space Grotesk");
    EXPECT_EQ(mono.family(), u"JetBrains Mono");
    EXPECT_EQ(title.weight(), QFont::DemiBold);
    EXPECT_EQ(mono.weight(), QFont::Medium);
    // The test process registers the bundled faces as the program does, so they resolve to themselves.
    EXPECT_EQ(resolvedFamily(title), u"Space Grotesk");
    EXPECT_EQ(resolvedFamily(mono), u"JetBrains Mono");
    EXPECT_TRUE(QFontInfo(mono).fixedPitch());
}

TEST(ODFont, SystemFacesWhenTheProbeFails)
{
    const QFont title = ODFont::font(ODFace::title, 12, QFont::Bold, false);
    const QFont mono = ODFont::font(ODFace::mono, 12, QFont::Normal, false);
    EXPECT_EQ(title.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(mono.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(title.weight(), QFont::Bold);
    // Even with "JetBrains Mono" at hand, the mono face follows the one probe.
    EXPECT_NE(resolvedFamily(mono), u"JetBrains Mono");
}

TEST(ODFont, SizesAreLogicalPixels)
{
    for (qreal size : {8.5, 10.5, 12.0, 22.0}) {
        const QFont font = ODFont::font(ODFace::title, size, QFont::Normal, true);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), size * 72 / 96) << size;
        // At a pixel ratio of 1 Qt sets type at whole pixels: a fractional size lands within half a pixel.
        EXPECT_LE(std::abs(QFontInfo(font).pixelSize() - size), 0.5) << size;
    }
}

KESTROV_CHILD_ROLE(FontProbeWithBundledFaces)
{
    BundledFonts::registerAll();
    std::printf("%d %s %s\n", ODFont::customFontsAvailable(), qPrintable(resolvedFamily(ODFont::title(12))),
                qPrintable(resolvedFamily(ODFont::mono(12))));
    return 0;
}

// The mono face registered, the title face nowhere: both texts use the system pair.
KESTROV_CHILD_ROLE(FontProbeWithoutTitleFace)
{
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/JetBrainsMono-Regular.ttf"));
    const bool monoThere = QFontDatabase::hasFamily(QStringLiteral("JetBrains Mono"));
    std::printf("%d %d %d %d\n", ODFont::customFontsAvailable(), monoThere,
                ODFont::title(12).family() == QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
                resolvedFamily(ODFont::mono(12)) != u"JetBrains Mono");
    return 0;
}

// A font configuration that knows only the DejaVu faces, so no "Space Grotesk" installed on this machine
// can answer the probe.
QProcessEnvironment withOnlyDejaVu(const QTemporaryDir& dir)
{
    const QString config = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>%1</cachedir>\n</fontconfig>\n")
                   .arg(dir.filePath(QStringLiteral("cache")))
                   .toUtf8());
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    return environment;
}

TEST(ODFontProbe, FindsTheBundledTitleFace)
{
    QTemporaryDir dir;
    const test::ChildResult result = test::runChild("FontProbeWithBundledFaces", withOnlyDejaVu(dir));
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output.trimmed(), "1 Space Grotesk JetBrains Mono");
}

TEST(ODFontProbe, WithoutTheTitleFaceBothFacesFallBack)
{
    QTemporaryDir dir;
    const test::ChildResult result = test::runChild("FontProbeWithoutTitleFace", withOnlyDejaVu(dir));
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output.trimmed(), "0 1 1 1");
}

} // namespace
