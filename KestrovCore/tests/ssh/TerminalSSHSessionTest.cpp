// The interactive terminal's ssh arguments, environment, askpass script and control folder. A real
// session on a pseudo-terminal against the lab is in OnLabTerminalSSHSessionTest.cpp.
#include "ssh/TerminalSSHSession.h"

#include "ssh/AskpassScript.h"
#include "ssh/SSHArgumentCheck.h"
#include "support/RunnerTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::exampleServer;
using kestrov::test::modeOf;
using kestrov::test::replacedAt;
using kestrov::test::RunnerFolders;
using kestrov::test::ScopedEnvironmentVariable;
using kestrov::test::sshOptions;

namespace {

// ---- Argument list ----

struct ArgumentsCase {
    const char* name;
    void (*change)(ServerConfig&);
    QStringList expected; // "{home}" stands for the home folder
};

void PrintTo(const ArgumentsCase& c, std::ostream* out)
{
    *out << c.name;
}

const QStringList head = QStringList{QStringLiteral("-tt")}
    + sshOptions({"BatchMode=no", "ConnectTimeout=8", "ServerAliveInterval=30", "ServerAliveCountMax=3",
                  "ControlMaster=auto", "ControlPersist=no", "ControlPath={home}/.kestrov/ssh-term/%C",
                  "StrictHostKeyChecking=accept-new", "NumberOfPasswordPrompts=3",
                  "PreferredAuthentications=publickey,password,keyboard-interactive"});
const QStringList tail{QStringLiteral("-p"), QStringLiteral("22"), QStringLiteral("alice@gpu-1.lab")};

class TerminalSSHSessionArguments : public ::testing::TestWithParam<ArgumentsCase> { };

TEST_P(TerminalSSHSessionArguments, AreTheOptionsInOrderThenPortAndDestinationWithNoCommand)
{
    ScopedEnvironmentVariable home("HOME", "/home/alice");
    ServerConfig server = exampleServer();
    GetParam().change(server);
    QStringList expected = GetParam().expected;
    expected.replaceInStrings(QStringLiteral("{home}"), QStringLiteral("/home/alice"));
    // Called on a value, as the terminal screen does; the builder keeps no state.
    EXPECT_EQ(TerminalSSHSession().makeArguments(server), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    TerminalSSHSessionArguments,
    ::testing::Values(
        ArgumentsCase{"plainRecordGivesTwentyFourElements", [](ServerConfig&) {}, head + tail},
        ArgumentsCase{"keyAndJumpHostTrimmedAndExpanded",
                      [](ServerConfig& s) {
                          s.identityFile = QStringLiteral(" ~/.ssh/id_ed25519\n");
                          s.proxyJump = QStringLiteral("  bastion@jump.lab:2222 ");
                          s.password = QStringLiteral("does not change the list");
                      },
                      head
                          + QStringList{QStringLiteral("-i"), QStringLiteral("/home/alice/.ssh/id_ed25519"),
                                        QStringLiteral("-J"), QStringLiteral("bastion@jump.lab:2222")}
                          + tail},
        ArgumentsCase{"blankKeyAndJumpHostAddNothing",
                      [](ServerConfig& s) {
                          s.identityFile = QStringLiteral("  ");
                          s.proxyJump = QStringLiteral("\t");
                      },
                      head + tail},
        ArgumentsCase{"connectTimeoutZeroBecomesOne", [](ServerConfig& s) { s.connectTimeoutSeconds = 0; },
                      replacedAt(head, 4, "ConnectTimeout=1") + tail},
        ArgumentsCase{"strictHostKeys", [](ServerConfig& s) { s.strictHostKeyChecking = true; },
                      replacedAt(head, 16, "StrictHostKeyChecking=yes") + tail},
        ArgumentsCase{"blankUserAndAnotherPort",
                      [](ServerConfig& s) {
                          s.user = QStringLiteral(" ");
                          s.port = 2222;
                      },
                      head + QStringList{QStringLiteral("-p"), QStringLiteral("2222"), QStringLiteral("gpu-1.lab")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HostileCase {
    const char* name;
    void (*change)(ServerConfig&);
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminalSSHSessionHostileServer : public ::testing::TestWithParam<HostileCase> { };

// A server list from someone else must not turn into ssh options or local shell commands: the same
// refusal, with the same text, as the command runner's.
TEST_P(TerminalSSHSessionHostileServer, IsRefusedWithTheReason)
{
    ServerConfig server = exampleServer();
    GetParam().change(server);
    const auto problem = SSHArgumentCheck::serverProblem(server);
    ASSERT_TRUE(problem);
    EXPECT_EQ(TerminalSSHSession::makeArguments(server),
              (std::expected<QStringList, QString>(std::unexpected(*problem))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    TerminalSSHSessionHostileServer,
    ::testing::Values(
        HostileCase{"hostLikeAnOption",
                    [](ServerConfig& s) { s.host = QStringLiteral("-oProxyCommand=touch /tmp/x"); }},
        HostileCase{"userLikeAnOption", [](ServerConfig& s) { s.user = QStringLiteral("-oLocalCommand=id"); }},
        HostileCase{"hostWithALineBreak", [](ServerConfig& s) { s.host = QStringLiteral("gpu-1\n"); }},
        HostileCase{"jumpHostWithACommand", [](ServerConfig& s) { s.proxyJump = QStringLiteral("jump$(id)"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Environment ----

struct EnvironmentCase {
    const char* name;
    QStringList base;
    std::optional<QString> askpassPath;
    std::optional<QString> password;
    QStringList expected;
};

void PrintTo(const EnvironmentCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminalSSHSessionEnvironment : public ::testing::TestWithParam<EnvironmentCase> { };

TEST_P(TerminalSSHSessionEnvironment, ReplacesTheAskpassEntriesOnlyWithBothScriptAndPassword)
{
    const EnvironmentCase& c = GetParam();
    QStringList expected = c.expected;
    // The script answers only the ssh whose parent is this process.
    if (c.askpassPath && c.password)
        expected << QStringLiteral("KESTROV_SSH_PARENT=") + QString::number(QCoreApplication::applicationPid());
    EXPECT_EQ(TerminalSSHSession::environment(c.base, c.askpassPath, c.password), expected);
}

const QStringList askpassBase{QStringLiteral("TERM=xterm-256color"), QStringLiteral("SSH_ASKPASS=/usr/bin/other"),
                              QStringLiteral("DISPLAY=:0")};

INSTANTIATE_TEST_SUITE_P(
    Cases,
    TerminalSSHSessionEnvironment,
    ::testing::Values(
        EnvironmentCase{"passwordWithoutScriptKeepsTheBase", askpassBase, std::nullopt, QStringLiteral("pw"),
                        askpassBase},
        EnvironmentCase{"scriptWithoutPasswordKeepsTheBase", askpassBase, QStringLiteral("/run/k/a.sh"), std::nullopt,
                        askpassBase},
        EnvironmentCase{"displayIsReplacedAndThePathKept",
                        {QStringLiteral("DISPLAY=:0"), QStringLiteral("PATH=/usr/bin:/bin")},
                        QStringLiteral("/run/k/a.sh"),
                        QStringLiteral("s3cret"),
                        {QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("DISPLAY=1"),
                         QStringLiteral("SSH_ASKPASS=/run/k/a.sh"), QStringLiteral("SSH_ASKPASS_REQUIRE=force"),
                         QStringLiteral("KESTROV_SSH_PASSWORD=s3cret")}},
        EnvironmentCase{
            "everyOldAskpassEntryGoesAndTheOrderStays",
            {QStringLiteral("A=1"), QStringLiteral("SSH_ASKPASS=/old"), QStringLiteral("KESTROV_SSH_PASSWORD=old"),
             QStringLiteral("B=2"), QStringLiteral("SSH_ASKPASS_REQUIRE=never"), QStringLiteral("DISPLAY="),
             QStringLiteral("KESTROV_SSH_PARENT=1"), QStringLiteral("DISPLAYS=kept"), QStringLiteral("C=DISPLAY=x")},
            QStringLiteral("/run/k/a.sh"),
            QStringLiteral("pw with = and ' \""),
            {QStringLiteral("A=1"), QStringLiteral("B=2"), QStringLiteral("DISPLAYS=kept"),
             QStringLiteral("C=DISPLAY=x"), QStringLiteral("DISPLAY=1"), QStringLiteral("SSH_ASKPASS=/run/k/a.sh"),
             QStringLiteral("SSH_ASKPASS_REQUIRE=force"), QStringLiteral("KESTROV_SSH_PASSWORD=pw with = and ' \"")}},
        EnvironmentCase{"entriesWithoutANameStay",
                        {QStringLiteral("=weird"), QStringLiteral("DISPLAY")},
                        QStringLiteral("/a.sh"),
                        QString(),
                        {QStringLiteral("=weird"), QStringLiteral("DISPLAY"), QStringLiteral("DISPLAY=1"),
                         QStringLiteral("SSH_ASKPASS=/a.sh"), QStringLiteral("SSH_ASKPASS_REQUIRE=force"),
                         QStringLiteral("KESTROV_SSH_PASSWORD=")}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Files ----

class TerminalSSHSessionFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folders.isValid()); }

    RunnerFolders m_folders;
};

TEST_F(TerminalSSHSessionFiles, ControlFolderIsTheTerminalsOwnInTheHomeFolder)
{
    EXPECT_EQ(TerminalSSHSession::controlDirectory(), m_folders.home() + QStringLiteral("/.kestrov/ssh-term"));
    EXPECT_EQ(TerminalSSHSession::controlPath(), m_folders.home() + QStringLiteral("/.kestrov/ssh-term/%C"));
    EXPECT_NE(TerminalSSHSession::controlDirectory(), SSHCommandRunner::controlDirectory());
}

TEST_F(TerminalSSHSessionFiles, PreparingMakesTheFolderOwnerOnlyAlsoWhenItWasWider)
{
    ASSERT_TRUE(TerminalSSHSession::prepareControlDirectory());
    EXPECT_TRUE(QFileInfo(TerminalSSHSession::controlDirectory()).isDir());
    EXPECT_EQ(modeOf(TerminalSSHSession::controlDirectory()), 0700);
    EXPECT_EQ(modeOf(m_folders.home() + QStringLiteral("/.kestrov")), 0700);

    ASSERT_TRUE(QFile::setPermissions(TerminalSSHSession::controlDirectory(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther));
    ASSERT_TRUE(TerminalSSHSession::prepareControlDirectory());
    EXPECT_EQ(modeOf(TerminalSSHSession::controlDirectory()), 0700);
}

TEST_F(TerminalSSHSessionFiles, PreparingFailsWithTheReasonWhenAFileIsInTheWay)
{
    ASSERT_TRUE(test::writeFile(m_folders.home() + QStringLiteral("/.kestrov"), "not a folder"));
    const auto prepared = TerminalSSHSession::prepareControlDirectory();
    ASSERT_FALSE(prepared);
    EXPECT_THAT(prepared.error().toStdString(), ::testing::HasSubstr(".kestrov"));
}

TEST_F(TerminalSSHSessionFiles, PreparingRefusesAFolderTooLongForControlSockets)
{
    const QString longHome = m_folders.home() + u'/' + QString(u'h').repeated(80);
    ScopedEnvironmentVariable home("HOME", longHome.toUtf8());
    const auto prepared = TerminalSSHSession::prepareControlDirectory();
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error(), SSHArgumentCheck::controlPathProblem(TerminalSSHSession::controlDirectory()));
    EXPECT_FALSE(QFileInfo::exists(longHome));
}

TEST_F(TerminalSSHSessionFiles, AskpassScriptIsTheFixedScriptInThePrivateFolderAndTheCallerRemovesIt)
{
    const auto script = TerminalSSHSession::makeAskpassScript();
    ASSERT_TRUE(script) << script.error().toStdString();
    const QFileInfo info(*script);
    EXPECT_THAT(info.fileName().toStdString(),
                ::testing::MatchesRegex(
                    "kestrov-term-askpass-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.sh"));
    EXPECT_EQ(info.path(), m_folders.privateFolder());
    EXPECT_EQ(modeOf(*script), 0700);
    EXPECT_EQ(test::readAll(*script), AskpassScript::contents());

    const auto second = TerminalSSHSession::makeAskpassScript();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *script) << "every session gets its own script";
    EXPECT_TRUE(QFile::remove(*script));
    EXPECT_TRUE(QFile::remove(*second));
}

TEST_F(TerminalSSHSessionFiles, AskpassScriptFailsWithTheReasonWhenThePrivateFolderIsUnusable)
{
    // The runtime folder's "kestrov" entry is a file: no private folder can be had there.
    ASSERT_TRUE(test::writeFile(m_folders.privateFolder(), "in the way"));
    const auto script = TerminalSSHSession::makeAskpassScript();
    ASSERT_FALSE(script);
    EXPECT_FALSE(script.error().isEmpty());
}

TEST(TerminalSSHSessionHome, ExpandsOnlyTheUsersOwnTilde)
{
    ScopedEnvironmentVariable home("HOME", "/home/alice");
    EXPECT_EQ(TerminalSSHSession::expandedHomePath(QStringLiteral("~")), QStringLiteral("/home/alice"));
    EXPECT_EQ(TerminalSSHSession::expandedHomePath(QStringLiteral("~/k")), QStringLiteral("/home/alice/k"));
    EXPECT_EQ(TerminalSSHSession::expandedHomePath(QStringLiteral("~bob/k")), QStringLiteral("~bob/k"));
}

} // namespace
