#include "design/tokens/ThemeStore.h"

#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"

#include "support/ChildProcess.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kestrov;

namespace {

const ODTheme& sunset()
{
    static const ODTheme theme = *ODTheme::withId(u"sunset");
    return theme;
}

struct ThemeStoreFixture : ::testing::Test {
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("prefs.conf"))};
    ~ThemeStoreFixture() override { ThemeStore(preferences).select(ODTheme::defaultTheme()); }
};

TEST(ODTheme, TableHasTwelveThemesInOrderWithTheDefaultFirst)
{
    ASSERT_EQ(ODTheme::all().size(), 12);
    EXPECT_EQ(ODTheme::defaultTheme().id, u"teal-violet");
    EXPECT_EQ(ODTheme::all()[7].name, u"Sunset");
    EXPECT_EQ(ODTheme::all()[11].id, u"coral-teal");
    // The default's secondary is a darker violet than the violet token.
    EXPECT_EQ(ODTheme::defaultTheme().secondary.name(), u"#6457dd");
    EXPECT_NE(ODTheme::defaultTheme().secondary, ODColor::violet);
    EXPECT_EQ(ODTheme::withId(u"Sunset"), std::nullopt);
    EXPECT_EQ(ODTheme::withId(u"sunset ").has_value(), false);
    EXPECT_EQ(ODTheme::withId(u"ice")->primary.name(), u"#7dd3fc");
}

TEST_F(ThemeStoreFixture, NothingSavedGivesTheDefault)
{
    ThemeStore store(preferences);
    EXPECT_EQ(store.theme(), ODTheme::defaultTheme());
    EXPECT_EQ(ODColor::themeAccent(), ODTheme::defaultTheme().secondary);
    EXPECT_FALSE(preferences.themeID().has_value());
}

TEST_F(ThemeStoreFixture, ASavedIdIsLoadedAndPutInForce)
{
    preferences.setThemeID(QStringLiteral("sunset"));
    ThemeStore store(preferences);
    EXPECT_EQ(store.theme(), sunset());
    EXPECT_EQ(ODColor::themeAccent(), sunset().secondary);
}

TEST_F(ThemeStoreFixture, AnUnknownIdGivesTheDefaultAndStaysSaved)
{
    for (const char* saved : {"Sunset", "no-such-theme", ""}) {
        preferences.setThemeID(QString::fromLatin1(saved));
        ThemeStore store(preferences);
        EXPECT_EQ(store.theme(), ODTheme::defaultTheme()) << saved;
        EXPECT_EQ(preferences.themeID(), QString::fromLatin1(saved));
    }
}

TEST_F(ThemeStoreFixture, SelectingSavesPublishesAndChangesTheAccentFirst)
{
    ThemeStore store(preferences);
    QColor accentSeen;
    QObject::connect(&store, &ThemeStore::themeChanged, [&] { accentSeen = ODColor::themeAccent(); });
    QSignalSpy changed(&store, &ThemeStore::themeChanged);

    store.select(sunset());
    EXPECT_EQ(preferences.themeID(), u"sunset");
    EXPECT_EQ(accentSeen, sunset().secondary);
    EXPECT_EQ(store.theme(), sunset());

    // The same theme again is saved and published again.
    preferences.remove(QString::fromLatin1(PreferenceKey::theme));
    store.select(sunset());
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(preferences.themeID(), u"sunset");
}

TEST_F(ThemeStoreFixture, ASecondStoreReadsTheSavedChoiceWhenMade)
{
    ThemeStore first(preferences);
    ThemeStore second(preferences);
    first.select(sunset());
    EXPECT_EQ(second.theme(), ODTheme::defaultTheme());
    EXPECT_EQ(ThemeStore(preferences).theme(), sunset());
}

// A first launch: the user picks "sunset".
KESTROV_CHILD_ROLE(ThemePickSunset)
{
    Preferences preferences(Preferences::standardPath());
    startDesignSystem(preferences);
    ThemeStore(preferences).select(*ODTheme::withId(u"sunset"));
    return 0;
}

// The next launch, before any picker exists: which accent is in force from the first frame.
KESTROV_CHILD_ROLE(ThemeAccentAtStart)
{
    Preferences preferences(Preferences::standardPath());
    startDesignSystem(preferences);
    std::printf("%s %s\n", qPrintable(AccentTheme::current().id), qPrintable(ODColor::themeAccent().name()));
    return 0;
}

TEST(ThemeStoreAcrossLaunches, TheSavedThemeIsInForceFromTheStart)
{
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

    test::ChildResult before = test::runChild("ThemeAccentAtStart", environment);
    ASSERT_TRUE(before.finished);
    EXPECT_EQ(before.output.trimmed(), "teal-violet #6457dd");

    ASSERT_EQ(test::runChild("ThemePickSunset", environment).exitCode, 0);
    test::ChildResult after = test::runChild("ThemeAccentAtStart", environment);
    ASSERT_TRUE(after.finished);
    EXPECT_EQ(after.output.trimmed(), "sunset #f472b6");
}

} // namespace
