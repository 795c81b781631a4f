// The commands a lab notification's copy actions put on the clipboard: exact for plain server names, one safe
// shell word for any other.
#include "QtPrinting.h"

#include "shell/NotificationCommands.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct Case {
    const char* name;
    QVariantMap userInfo;
    std::optional<QString> ssh;
    std::optional<QString> processCheck;
};

class NotificationCommandsFor : public ::testing::TestWithParam<Case> { };

TEST_P(NotificationCommandsFor, BuildsBothCommands)
{
    EXPECT_EQ(NotificationCommands::ssh(GetParam().userInfo), GetParam().ssh);
    EXPECT_EQ(NotificationCommands::processCheck(GetParam().userInfo), GetParam().processCheck);
}

QVariantMap fields(const QVariant& server, const QVariant& pid = {})
{
    QVariantMap map;
    if (server.isValid())
        map.insert(u"serverName"_s, server);
    if (pid.isValid())
        map.insert(u"processPID"_s, pid);
    return map;
}

INSTANTIATE_TEST_SUITE_P(
    UserInfo,
    NotificationCommandsFor,
    ::testing::Values(
        Case{"PlainName", fields(u"gpu1"_s, 42), u"ssh gpu1"_s, u"ssh gpu1 'ps -fp 42'"_s},
        Case{"NameWithDotsDashesAndAt", fields(u"ana@gpu-01.lab"_s, 7), u"ssh ana@gpu-01.lab"_s,
             u"ssh ana@gpu-01.lab 'ps -fp 7'"_s},
        Case{"NameTrimmedOfBlanksAndLineBreaks", fields(u" gpu1\n"_s, 42), u"ssh gpu1"_s, u"ssh gpu1 'ps -fp 42'"_s},
        Case{"SixtyFourBitPID", fields(u"gpu1"_s, qlonglong(4194304)), u"ssh gpu1"_s, u"ssh gpu1 'ps -fp 4194304'"_s},
        Case{"NameWithBlank", fields(u"gpu box"_s, 42), u"ssh 'gpu box'"_s, u"ssh 'gpu box' 'ps -fp 42'"_s},
        Case{"NameWithShellCharacters", fields(u"a;touch x"_s), u"ssh 'a;touch x'"_s, std::nullopt},
        Case{"NameWithQuote", fields(u"o'neil"_s), u"ssh 'o'\\''neil'"_s, std::nullopt},
        Case{"NameReadAsAnSSHOption", fields(u"-oProxyCommand=touch x"_s, 1), u"ssh -- '-oProxyCommand=touch x'"_s,
             u"ssh -- '-oProxyCommand=touch x' 'ps -fp 1'"_s},
        Case{"PlainNameReadAsAnSSHOption", fields(u"-v"_s), u"ssh -- -v"_s, std::nullopt},
        Case{"NoName", fields({}, 42), std::nullopt, std::nullopt},
        Case{"EmptyName", fields(u""_s, 42), std::nullopt, std::nullopt},
        Case{"NameOfBlanks", fields(u"  \t"_s, 42), std::nullopt, std::nullopt},
        Case{"NameNotText", fields(5, 42), std::nullopt, std::nullopt},
        Case{"NoPID", fields(u"gpu1"_s), u"ssh gpu1"_s, std::nullopt},
        Case{"PIDAsText", fields(u"gpu1"_s, u"42"_s), u"ssh gpu1"_s, std::nullopt},
        Case{"PIDAsFraction", fields(u"gpu1"_s, 42.0), u"ssh gpu1"_s, std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
