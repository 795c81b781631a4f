// The popover's mode text, banner alert, active server record and section-button rule.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"

#include "shell/popover/MenuBarStatusModel.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

ServerConfig record(const QString& name, bool enabled = true, bool inference = false)
{
    ServerConfig config;
    config.name = name;
    config.host = name + u".lab"_s;
    config.isEnabled = enabled;
    if (inference)
        config.inferenceManagerPath = u"/opt/manager"_s;
    return config;
}

std::optional<QString> bannerTitle(const char* json)
{
    const std::optional<KestrovAlert> alert = MenuBarStatusModel::bannerAlert(snapshotFixture(json));
    return alert ? std::optional(alert->title) : std::nullopt;
}

} // namespace

TEST(MenuBarStatusModel, ModeTextByRoleAndMode)
{
    EXPECT_EQ(MenuBarStatusModel::modeText(ViewerRole::user, TelemetryMode::ssh), u"User"_s);
    EXPECT_EQ(MenuBarStatusModel::modeText(ViewerRole::user, TelemetryMode::demo), u"User"_s);
    EXPECT_EQ(MenuBarStatusModel::modeText(ViewerRole::admin, TelemetryMode::ssh), u"SSH"_s);
    EXPECT_EQ(MenuBarStatusModel::modeText(ViewerRole::admin, TelemetryMode::demo), u"Demo"_s);
}

TEST(MenuBarStatusModel, TheBannerShowsTheFirstWarningOrCriticalAlertThatIsNoCapNotice)
{
    struct Case {
        const char* json;
        std::optional<QString> title;
    };
    for (const Case& c : {
             Case{"{}", std::nullopt},
             Case{R"({"alerts": [{"title": "fyi", "severity": "info"}]})", std::nullopt},
             Case{R"({"alerts": [{"title": "Process table capped", "severity": "critical"},
                                 {"title": "x", "message": "Raise process cap", "severity": "warning"},
                                 {"title": "fyi", "severity": "info"}]})",
                  std::nullopt},
             Case{R"({"alerts": [{"title": "fyi", "severity": "info"}, {"title": "warm", "severity": "warning"},
                                 {"title": "hot", "severity": "critical"}]})",
                  u"warm"_s},
             Case{R"({"alerts": [{"title": "PROCESS TABLE CAPPED", "severity": "critical"},
                                 {"title": "hot", "severity": "critical"}]})",
                  u"hot"_s},
         }) {
        EXPECT_EQ(bannerTitle(c.json), c.title) << c.json;
    }
}

TEST(MenuBarStatusModel, TheActiveRecordIsTheFirstEnabledElseTheFirst)
{
    const auto active = [](const QList<ServerConfig>& servers) {
        const std::optional<ServerConfig> found = MenuBarStatusModel::activeServerConfig(servers);
        return found ? std::optional(found->name) : std::nullopt;
    };
    EXPECT_EQ(active({}), std::nullopt);
    EXPECT_EQ(active({record(u"a"_s, false), record(u"b"_s, false)}), u"a"_s);
    EXPECT_EQ(active({record(u"a"_s, false), record(u"b"_s), record(u"c"_s)}), u"b"_s);
}

TEST(MenuBarStatusModel, SectionButtonsOnlyForAnAdminWithAnInferenceRecord)
{
    const QList<ServerConfig> plain{record(u"a"_s)};
    const QList<ServerConfig> withInference{record(u"a"_s), record(u"b"_s, false, true)};
    EXPECT_FALSE(MenuBarStatusModel::sectionButtonsOffered(ViewerRole::user, withInference));
    EXPECT_FALSE(MenuBarStatusModel::sectionButtonsOffered(ViewerRole::admin, plain));
    EXPECT_FALSE(MenuBarStatusModel::sectionButtonsOffered(ViewerRole::admin, {}));
    EXPECT_TRUE(MenuBarStatusModel::sectionButtonsOffered(ViewerRole::admin, withInference));
}
