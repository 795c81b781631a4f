// The settings screen's view model: the copilot model's read rule and notes, the about block and the role lines.
#include "screens/admin/SettingsFigures.h"

#include "QtPrinting.h"

#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

ServerConfig server(const QString& name, const QString& host, bool enabled)
{
    ServerConfig config;
    config.id = QUuid::createUuidV5(QUuid(), name);
    config.name = name;
    config.host = host;
    config.isEnabled = enabled;
    return config;
}

AgentStatus agent(const QString& serverName, const QString& version)
{
    AgentStatus status;
    status.serverName = serverName;
    status.version = version;
    return status;
}

// The store's rule for the active server: the first enabled one, else the first one.
std::optional<ServerConfig> activeOf(const QList<ServerConfig>& servers)
{
    for (const ServerConfig& config : servers) {
        if (config.isEnabled)
            return config;
    }
    return servers.isEmpty() ? std::nullopt : std::optional(servers.first());
}

const QString sonnetHint = u"the default for diagnosis"_s;
const QString opusHint = u"slowest, dearest · for questions Sonnet gets wrong"_s;
const QString haikuHint = u"fastest, cheapest · untested here on multi-signal questions"_s;

TEST(SettingsFigures, AStoredModelReadsAsItsOwnCaseAndAnythingElseAsSonnet)
{
    const struct {
        QString stored;
        QString hint;
        QString costStart;
    } cases[] = {
        {u""_s, sonnetHint, u"$0.06–0.15 · 5–12 s, measured on this machine"_s},
        {u"xyz"_s, sonnetHint, u"$0.06–0.15"_s},
        {u"sonnet"_s, sonnetHint, u"$0.06–0.15"_s},
        {u"Opus"_s, sonnetHint, u"$0.06–0.15"_s},
        {u"opus"_s, opusHint, u"dearer per token than Sonnet (list price)"_s},
        {u"haiku"_s, haikuHint, u"cheaper per token than Sonnet (list price)"_s},
    };
    for (const auto& c : cases) {
        const SettingsModelNote note = SettingsFigures::modelNote(c.stored);
        EXPECT_EQ(note.hint, c.hint) << qPrintable(c.stored);
        EXPECT_TRUE(note.cost.startsWith(c.costStart)) << qPrintable(c.stored) << ": " << qPrintable(note.cost);
    }
    EXPECT_EQ(SettingsFigures::modelNote(ODChatModel::sonnet).cost,
              u"$0.06–0.15 · 5–12 s, measured on this machine (a real 4-GPU diagnosis cost $0.068 / 7.5 s)"_s);
    EXPECT_EQ(SettingsFigures::modelNote(ODChatModel::haiku).cost,
              u"cheaper per token than Sonnet (list price) · not measured here — the panel footer shows each "
              "answer's real cost"_s);
}

TEST(SettingsFigures, AboutBlockCountsEveryServerAndNamesTheActiveOneOnly)
{
    const QString version = u"0.1.0"_s;
    const QString build = u"417"_s;
    AppSnapshot otherAgentFirst;
    otherAgentFirst.agentStatuses = {agent(u"gpu-lab-a"_s, u"2.4.1"_s), agent(u"gpu-lab-b"_s, u"2.5.0"_s)};
    const QList<ServerConfig> secondEnabled{server(u"gpu-lab-a"_s, u"10.0.0.1"_s, false),
                                            server(u"gpu-lab-b"_s, u"10.0.0.2"_s, true)};
    const struct {
        const char* name;
        AppSnapshot snapshot;
        QList<ServerConfig> servers;
        QList<SettingsAboutLine> lines;
    } cases[] = {
        {"no server, no agent",
         {},
         {},
         {{u"App"_s, u"0.1.0 (417)"_s}, {u"Agent"_s, u"—"_s}, {u"Servers"_s, u"0 configured"_s}}},
        // The agent line takes the first status even though it belongs to the server that is not active.
        {"two servers, only the second enabled",
         otherAgentFirst,
         secondEnabled,
         {{u"App"_s, u"0.1.0 (417)"_s},
          {u"Agent"_s, u"2.4.1"_s},
          {u"Servers"_s, u"2 configured"_s},
          {u"Active"_s, u"gpu-lab-b (10.0.0.2)"_s}}},
        {"none enabled: the first is active",
         {},
         {server(u"a"_s, u"h1"_s, false), server(u"b"_s, u"h2"_s, false)},
         {{u"App"_s, u"0.1.0 (417)"_s},
          {u"Agent"_s, u"—"_s},
          {u"Servers"_s, u"2 configured"_s},
          {u"Active"_s, u"a (h1)"_s}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsFigures::aboutLines(c.snapshot, c.servers, activeOf(c.servers), version, build), c.lines)
            << c.name;
    }
}

// The program runs on more than one kind of computer; its texts say "this computer".
TEST(SettingsFigures, TheThemeNoteSpeaksOfThisComputer)
{
    EXPECT_EQ(SettingsFigures::themeNote(), QStringLiteral("Your palette \u2014 saved on this computer."));
}

TEST(SettingsFigures, AppVersionShowsAQuestionMarkForEachMissingPart)
{
    EXPECT_EQ(SettingsFigures::appVersionText(u"0.1.0"_s, u"12"_s), u"0.1.0 (12)"_s);
    EXPECT_EQ(SettingsFigures::appVersionText(u"0.1.0"_s, {}), u"0.1.0 (?)"_s);
    EXPECT_EQ(SettingsFigures::appVersionText({}, {}), u"? (?)"_s);
}

TEST(SettingsFigures, RoleLinesFollowTheRoleThatIsAlwaysUser)
{
    EXPECT_EQ(SettingsFigures::roleLine(), u"user — student edition"_s);
    EXPECT_EQ(SettingsFigures::scopeLine(ViewerRole::user), u"my processes and runs"_s);
    EXPECT_EQ(SettingsFigures::scopeLine(ViewerRole::admin), u"full lab telemetry"_s);
}

TEST(SettingsFigures, TheCliRowIsGreenWithThePathOrRedWithoutIt)
{
    const std::optional<QString> found = u"/home/ana/.local/bin/claude"_s;
    EXPECT_EQ(SettingsFigures::cliText(found), *found);
    EXPECT_EQ(SettingsFigures::cliColor(found), ODColor::green);
    EXPECT_EQ(SettingsFigures::cliTextColor(found), ODColor::textData);
    EXPECT_EQ(SettingsFigures::cliText(std::nullopt), u"claude not found"_s);
    EXPECT_EQ(SettingsFigures::cliColor(std::nullopt), ODColor::red);
    EXPECT_EQ(SettingsFigures::cliTextColor(std::nullopt), ODColor::red);
}

TEST(SettingsFigures, AKeyTheStoreRefusedSaysSoWithTheReason)
{
    EXPECT_EQ(SettingsFigures::keySaveError(SecretStoreError::accessDenied),
              u"Could not save the key: the keyring is locked or denied access"_s);
    EXPECT_TRUE(SettingsFigures::keySaveError(SecretStoreError::otherError).startsWith(u"Could not save the key: "_s));
}

} // namespace
} // namespace kestrov
