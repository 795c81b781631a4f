// The alert banner's triage address, its colour and symbol, and its help text.
#include "QtPrinting.h"

#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuAlertBannerModel.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

KestrovAlert alert(const QString& title, const QString& message, AlertSeverity severity = AlertSeverity::warning)
{
    return KestrovAlert{.severity = severity, .title = title, .message = message};
}

} // namespace

TEST(MenuAlertBannerModel, FindsTheFirstPublicAddress)
{
    struct Case {
        const char* text;
        std::optional<QString> address;
    };
    for (const Case& c : {
             Case{"", std::nullopt},
             Case{"no address here", std::nullopt},
             Case{"from 203.0.113.7:51234, then more text", u"203.0.113.7"_s},
             Case{"failed logins from 203.0.113.7.", u"203.0.113.7"_s},
             Case{"who is 203.0.113.7!", u"203.0.113.7"_s},
             Case{"peer [198.51.100.4]", u"198.51.100.4"_s},
             Case{"peer (198.51.100.4)", u"198.51.100.4"_s},
             Case{"peer {198.51.100.4}", u"198.51.100.4"_s},
             Case{"peer <198.51.100.4>", u"198.51.100.4"_s},
             Case{"peer \"198.51.100.4\"", u"198.51.100.4"_s},
             Case{"peer '198.51.100.4'", u"198.51.100.4"_s},
             Case{"peer `198.51.100.4`", u"198.51.100.4"_s},
             Case{"peer\t198.51.100.4;", u"198.51.100.4"_s},
             Case{"10.0.0.1 192.168.1.1 172.16.0.1 172.31.255.255 100.64.0.1 100.127.0.1 169.254.1.1 127.0.0.1 "
                  "0.1.2.3 224.0.0.1 240.1.1.1",
                  std::nullopt},
             Case{"10.0.0.1 then 172.32.0.1 then 8.8.8.8", u"172.32.0.1"_s},
             Case{"100.63.255.255", u"100.63.255.255"_s},
             Case{"a-203.0.113.7", std::nullopt},
             Case{"300.1.1.1", std::nullopt},
         }) {
        EXPECT_EQ(MenuAlertBannerModel::firstPublicIPv4(QString::fromUtf8(c.text)), c.address) << c.text;
    }
}

TEST(MenuAlertBannerModel, TheMessageIsSearchedBeforeTheTitle)
{
    EXPECT_EQ(MenuAlertBannerModel::triageAddress(alert(u"from 198.51.100.1"_s, u"from 203.0.113.9"_s)),
              u"203.0.113.9"_s);
    EXPECT_EQ(MenuAlertBannerModel::triageAddress(alert(u"from 198.51.100.1"_s, u"from 10.0.0.9"_s)),
              u"198.51.100.1"_s);
    EXPECT_EQ(MenuAlertBannerModel::triageAddress(alert(u"from 10.1.1.1"_s, u"from 192.168.0.9"_s)), std::nullopt);
}

TEST(MenuAlertBannerModel, SeverityLookAndHelpText)
{
    const KestrovAlert critical = alert(u"SSH brute force"_s, u"from 203.0.113.9"_s, AlertSeverity::critical);
    const KestrovAlert warning = alert(u"Disk"_s, u"at 10.0.0.1"_s);
    EXPECT_EQ(MenuAlertBannerModel::severityColor(critical), SystemPalette::red);
    EXPECT_EQ(MenuAlertBannerModel::severitySymbol(critical), u"xmark.octagon.fill"_s);
    EXPECT_EQ(MenuAlertBannerModel::helpText(critical), u"Open the live map and run Opus 4.7 triage on 203.0.113.9"_s);
    EXPECT_EQ(MenuAlertBannerModel::severityColor(warning), SystemPalette::orange);
    EXPECT_EQ(MenuAlertBannerModel::severitySymbol(warning), u"exclamationmark.triangle.fill"_s);
    EXPECT_EQ(MenuAlertBannerModel::helpText(warning), QString());
}
