// The popover header's tile colour, server line and pill help text.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"

#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuHeaderModel.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

TEST(MenuHeaderModel, TheFirstServersStateColoursTheTile)
{
    struct Case {
        const char* json;
        QColor color;
    };
    for (const Case& c : {
             Case{"{}", SystemPalette::orange},
             Case{R"({"servers": [{"name": "a", "state": "connected"}, {"name": "b", "state": "offline"}]})",
                  SystemPalette::green},
             Case{R"({"servers": [{"name": "a", "state": "demo"}]})", SystemPalette::green},
             Case{R"({"servers": [{"name": "a", "state": "degraded"}]})", SystemPalette::orange},
             Case{R"({"servers": [{"name": "a", "state": "offline"}, {"name": "b", "state": "connected"}]})",
                  SystemPalette::orange},
         }) {
        EXPECT_EQ(MenuHeaderModel::statusColor(snapshotFixture(c.json)), c.color) << c.json;
    }
}

TEST(MenuHeaderModel, TheServerLineEndsWithTheSnapshotsOwnTime)
{
    // The snapshot was taken at 14:05 local time, whatever the clock says now.
    const QString taken = QDateTime(QDate(2026, 3, 1), QTime(14, 5)).toUTC().toString(Qt::ISODate);
    const auto line = [&](const char* servers, const QLocale& locale) {
        const QByteArray json = "{\"timestamp\": \"" + taken.toUtf8() + "\", \"servers\": " + servers + "}";
        return MenuHeaderModel::serverLine(snapshotFixture(json.constData()), locale);
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(line("[]", german), u"No server connected"_s);
    EXPECT_EQ(line(R"([{"name": "gpu-1", "state": "degraded"}, {"name": "gpu-2"}])", german),
              u"gpu-1 - Degraded - 14:05"_s);
    EXPECT_EQ(line(R"([{"name": "gpu-1", "state": "demo"}])", german), u"gpu-1 - Demo - 14:05"_s);
    EXPECT_TRUE(line(R"([{"name": "gpu-1", "state": "connected"}])", QLocale(QLocale::English, QLocale::UnitedStates))
                    .startsWith(u"gpu-1 - Connected - 2:05"_s));
}

TEST(MenuHeaderModel, ThePillExplainsWhereItConnects)
{
    ServerConfig config;
    config.host = u"gpu.lab"_s;
    config.port = 2222;
    config.user = u"ana"_s;
    EXPECT_EQ(MenuHeaderModel::pillHelp(std::nullopt), u"No SSH server configured"_s);
    EXPECT_EQ(MenuHeaderModel::pillHelp(config), u"Open ssh ana@gpu.lab:2222 in Terminal"_s);
    config.user = u"  "_s;
    EXPECT_EQ(MenuHeaderModel::pillHelp(config), u"Open ssh gpu.lab:2222 in Terminal"_s);
}
