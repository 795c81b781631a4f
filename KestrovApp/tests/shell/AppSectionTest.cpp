#include "design/icons/SymbolIcons.h"
#include "stage/RedesignSections.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

TEST(AppSection, TitlesAreTheRawValuesAndOnlyExactTextsNameASection)
{
    EXPECT_EQ(title(AppSection::aiDanth), u"AI Danth"_s);
    EXPECT_EQ(title(AppSection::myActivity), u"My Sessions"_s);
    EXPECT_EQ(rawValue(AppSection::connectionMap), u"Network Map"_s);
    EXPECT_EQ(enumFromRawValue<AppSection>(u"Network Map"), AppSection::connectionMap);
    for (const QString& text : {u"network map"_s, u"Network Map "_s, u"connectionMap"_s, QString()})
        EXPECT_EQ(enumFromRawValue<AppSection>(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(allCases<AppSection>().size(), 15);
}

TEST(AppSection, EverySectionHasADrawableIconAndAKeyThatNamesItBack)
{
    for (const AppSection section : allCases<AppSection>()) {
        EXPECT_TRUE(SymbolIcons::contains(AppSections::icon(section))) << AppSections::icon(section).toStdString();
        EXPECT_EQ(AppSections::fromKey(AppSections::key(section)), section);
    }
    EXPECT_EQ(AppSections::key(AppSection::connectionMap), u"connectionMap"_s);
    EXPECT_EQ(AppSections::fromKey(u"Network Map"), std::nullopt);
}

TEST(RedesignSections, OffersElevenSectionsInCaseOrder)
{
    const QList<AppSection> expected{AppSection::dashboard,     AppSection::myActivity, AppSection::runs,
                                     AppSection::hardware,      AppSection::processes,  AppSection::usage,
                                     AppSection::connectionMap, AppSection::terminal,   AppSection::alerts,
                                     AppSection::jobs,          AppSection::settings};
    EXPECT_EQ(RedesignSections::visible(), expected);
}

TEST(RedesignSections, ClampKeepsOfferedSectionsAndSendsEverythingElseToTheDashboard)
{
    const std::vector<std::pair<std::optional<AppSection>, AppSection>> cases{
        {AppSection::servers, AppSection::dashboard}, {std::nullopt, AppSection::dashboard},
        {AppSection::terminal, AppSection::terminal}, {AppSection::controls, AppSection::dashboard},
        {AppSection::aiDanth, AppSection::dashboard}, {AppSection::labStory, AppSection::dashboard},
        {AppSection::settings, AppSection::settings}, {AppSection::connectionMap, AppSection::connectionMap},
    };
    for (const auto& [asked, shown] : cases)
        EXPECT_EQ(RedesignSections::clamp(asked), shown) << (asked ? rawValue(*asked).toStdString() : "none");
}
