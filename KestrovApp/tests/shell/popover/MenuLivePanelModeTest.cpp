// The live panel's tabs and how many of the day's events its brief asks for.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"

#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuLivePanelMode.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

TEST(MenuLivePanelMode, TheTabsInOrder)
{
    using namespace MenuLivePanelModes;
    EXPECT_EQ(all(), (QList{MenuLivePanelMode::telemetry, MenuLivePanelMode::users, MenuLivePanelMode::capacity}));
    QStringList rows;
    for (MenuLivePanelMode mode : all()) {
        rows << QStringList{rawValue(mode), tabLabel(mode), tabSymbol(mode), headerTitle(mode), headerSubtitle(mode)}
                    .join(u'|');
    }
    EXPECT_EQ(rows,
              (QStringList{
                  u"telemetry|Brief|list.bullet.rectangle.portrait.fill|Operations Brief|Latest server signals"_s,
                  u"users|Users|person.2.fill|Users Right Now|Connected users, commands, and resource footprint"_s,
                  u"capacity|Capacity|gauge.open.with.lines.needle.33percent|Idle Capacity|What is available "
                  u"while the lab is quiet"_s,
              }));
    EXPECT_EQ(tint(MenuLivePanelMode::telemetry), SystemPalette::green);
    EXPECT_EQ(tint(MenuLivePanelMode::users), SystemPalette::blue);
    EXPECT_EQ(tint(MenuLivePanelMode::capacity), SystemPalette::orange);
}

TEST(MenuLivePanelMode, TheBriefAsksForTheFirstStoresExportLimitElseFive)
{
    struct Case {
        const char* json;
        qsizetype limit;
    };
    for (const Case& c : {
             Case{"{}", 5},
             Case{R"({"labEventStores": [{"exportLimit": 3}, {"exportLimit": 9}]})", 3},
             Case{R"({"labEventStores": [{}]})", 5},
             Case{R"({"labEventStores": [{"exportLimit": 0}]})", 0},
             Case{R"({"labEventStores": [{"exportLimit": -2}, {"exportLimit": 9}]})", 5},
         }) {
        EXPECT_EQ(MenuLivePanelModes::newsEventLimit(snapshotFixture(c.json)), c.limit) << c.json;
    }
}
