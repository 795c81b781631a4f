// The copilot's claude runner against the lab's stand-in tool in a temporary home: the exact argument
// vector, environment, working folder and standard input the tool gets, every outcome its modes give,
// the time-out escalation and the search for the executable.
#include "copilot/ODChatCLIRunner.h"
#include "TestPaths.h"
#include "copilot/ODChatCLIArguments.h"
#include "copilot/ODChatCLIProcess.h"
#include "copilot/ODChatPromptEnvelope.h"
#include "copilot/ODChatSearchPaths.h"

#include "support/AwaitResult.h"
#include "support/ChildScripts.h"
#include "support/ODChatOutcomePrinting.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QString standIn = QStringLiteral(KESTROV_SOURCE_DIR "/testlab/standins/claude");

// A home whose ~/.local/bin/claude is the stand-in, and a folder for the calls' own folders.
class StandInHome {
public:
    explicit StandInHome(bool executable = true)
    {
        QDir(home.path()).mkpath(u".local/bin"_s);
        QFile::copy(standIn, claudePath());
        QFile::setPermissions(claudePath(),
                              executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                         : QFile::ReadOwner | QFile::WriteOwner);
    }

    QString claudePath() const { return home.filePath(u".local/bin/claude"_s); }

    ODChatCLIRunner runner(double timeout = 120) const { return ODChatCLIRunner({home.path(), timeout, calls.path()}); }

    QStringList leftovers() const
    {
        return QDir(calls.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    test::TemporaryHome home;
    QTemporaryDir calls;
};

ODChatOutcome ask(ODChatRunner& runner,
                  const QString& prompt = u"why is GPU 0 idle?"_s,
                  ODChatRunner::RegisterChild registerChild = {})
{
    return test::awaitResult(runner.run(prompt, ODChatModel::haiku, std::move(registerChild), {}), 30000)
        .value_or(ODChatOutcome::timedOut(-1));
}

QList<QJsonObject> records(const QString& path)
{
    QList<QJsonObject> lines;
    for (const QByteArray& line : test::readAll(path).split('\n')) {
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

TEST(ODChatCLIArguments, AreTheNineteenWithEmptyOnesKept)
{
    const QStringList args = ODChatCLI::arguments(u"P"_s, ODChatModel::opus, u"S"_s);
    EXPECT_EQ(
        args,
        (QStringList{u"-p"_s, u"P"_s, u"--output-format"_s, u"json"_s, u"--model"_s, u"opus"_s, u"--setting-sources"_s,
                     u""_s, u"--strict-mcp-config"_s, u"--mcp-config"_s, u"{\"mcpServers\":{}}"_s,
                     u"--disable-slash-commands"_s, u"--tools"_s, u""_s, u"--disallowed-tools"_s,
                     u"Bash,BashOutput,KillShell,Read,Write,Edit,NotebookEdit,Glob,Grep,WebFetch,"
                     u"WebSearch,Task,Agent,TodoWrite,ExitPlanMode,AskUserQuestion,Skill"_s,
                     u"--no-session-persistence"_s, u"--system-prompt"_s, u"S"_s}));
    EXPECT_EQ(args[10].size(), 17);
}

TEST(ODChatCLIEnvironment, DropsTheAnthropicKeysAndQuietsTheTool)
{
    EXPECT_EQ(ODChatCLI::childEnvironment({u"HOME=/h"_s, u"ANTHROPIC_API_KEY=k"_s, u"ANTHROPIC_AUTH_TOKEN=t"_s,
                                           u"ANTHROPIC_BASE_URL=u"_s, u"ANTHROPIC_MODEL=m"_s,
                                           u"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=0"_s}),
              (QStringList{u"HOME=/h"_s, u"ANTHROPIC_MODEL=m"_s, u"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1"_s}));
}

TEST(ODChatCLIRunner, GivesTheToolExactlyWhatItNeedsAndLeavesNothing)
{
    StandInHome lab;
    const QString recordPath = lab.home.filePath(u"record.jsonl"_s);
    test::ScopedEnvironmentVariable record("KESTROV_CLAUDE_RECORD", recordPath.toUtf8());
    test::ScopedEnvironmentVariable key("ANTHROPIC_API_KEY", QByteArray("sk-secret"));
    test::ScopedEnvironmentVariable token("ANTHROPIC_AUTH_TOKEN", QByteArray("tok"));
    test::ScopedEnvironmentVariable url("ANTHROPIC_BASE_URL", QByteArray("http://127.0.0.1:9"));

    ODChatCLIRunner runner = lab.runner();
    QString folderWhileRunning;
    QFile::Permissions folderMode;
    QList<QFile::Permissions> fileModes;
    const ODChatOutcome outcome = ask(runner, u"why is GPU 0 idle?"_s, [&](qint32) {
        const QStringList folders = QDir(lab.calls.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (folders.size() != 1)
            return;
        folderWhileRunning = lab.calls.filePath(folders.first());
        folderMode = QFileInfo(folderWhileRunning).permissions();
        for (const QFileInfo& file : QDir(folderWhileRunning).entryInfoList(QDir::Files))
            fileModes.append(file.permissions());
    });
    EXPECT_EQ(outcome,
              ODChatOutcome::ok({u"The lab's stand-in claude read a prompt of 18 characters."_s, 0.0123, 980}));

    const QList<QJsonObject> calls = records(recordPath);
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject call = calls.first();
    QStringList argv;
    for (const QJsonValue& value : call[u"argv"].toArray())
        argv.append(value.toString());
    EXPECT_EQ(argv, ODChatCLI::arguments(u"why is GPU 0 idle?"_s, ODChatModel::haiku, ODChatCLI::systemPrompt()));
    EXPECT_EQ(call[u"program"].toString(), lab.claudePath());
    const QJsonObject env = call[u"env"].toObject();
    EXPECT_FALSE(env.contains(u"ANTHROPIC_API_KEY"));
    EXPECT_FALSE(env.contains(u"ANTHROPIC_AUTH_TOKEN"));
    EXPECT_FALSE(env.contains(u"ANTHROPIC_BASE_URL"));
    EXPECT_EQ(env[u"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"].toString(), u"1"_s);
    EXPECT_EQ(env[u"HOME"].toString(), lab.home.path());
    EXPECT_FALSE(call[u"stdinIsPipe"].toBool());

    // The working folder is the call's own: private, holding nothing but its two buffers, gone afterwards.
    EXPECT_EQ(call[u"cwd"].toString(), folderWhileRunning);
    EXPECT_TRUE(QFileInfo(folderWhileRunning).fileName().startsWith(u"orivdanth-copilot-"_s));
    EXPECT_EQ(folderMode,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);
    ASSERT_EQ(fileModes.size(), 2);
    for (QFile::Permissions mode : fileModes)
        EXPECT_EQ(mode & test::groupOrOthers, QFile::Permissions());
    const QJsonArray entries = call[u"cwdEntries"].toArray();
    ASSERT_EQ(entries.size(), 2);
    const QString unique = entries[0].toString().mid(QStringLiteral("orivdanth-copilot-err-").size());
    EXPECT_EQ(entries[0].toString(), u"orivdanth-copilot-err-"_s + unique);
    EXPECT_EQ(entries[1].toString(), u"orivdanth-copilot-out-"_s + unique);
    EXPECT_EQ(unique, unique.toUpper());
    EXPECT_EQ(unique.size(), 36);
    EXPECT_TRUE(lab.leftovers().isEmpty()) << lab.leftovers().join(u' ').toStdString();
}

struct ModeCase {
    const char* name;
    QList<std::pair<const char*, QByteArray>> environment;
    ODChatOutcome expected;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ODChatCLIRunnerModes : public ::testing::TestWithParam<ModeCase> { };

TEST_P(ODChatCLIRunnerModes, GiveTheirOutcomeAndLeaveNoFile)
{
    StandInHome lab;
    std::vector<std::unique_ptr<test::ScopedEnvironmentVariable>> environment;
    for (const auto& [name, value] : GetParam().environment)
        environment.push_back(std::make_unique<test::ScopedEnvironmentVariable>(name, value));
    ODChatCLIRunner runner = lab.runner();
    EXPECT_EQ(ask(runner), GetParam().expected);
    EXPECT_TRUE(lab.leftovers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    StandIn,
    ODChatCLIRunnerModes,
    ::testing::Values(
        ModeCase{
            "isError", {{"KESTROV_CLAUDE_MODE", "is-error"}}, ODChatOutcome::failed(0, u"Credit balance is too low"_s)},
        ModeCase{"rateLimit",
                 {{"KESTROV_CLAUDE_MODE", "fail"}},
                 ODChatOutcome::failed(1, u"API Error: 429 Too Many Requests"_s)},
        ModeCase{"signIn",
                 {{"KESTROV_CLAUDE_MODE", "fail"},
                  {"KESTROV_CLAUDE_EXIT", "3"},
                  {"KESTROV_CLAUDE_MESSAGE", "Invalid API key · Please run /login"}},
                 ODChatOutcome::failed(3, u"Invalid API key · Please run /login"_s)},
        ModeCase{"malformed",
                 {{"KESTROV_CLAUDE_MODE", "malformed"}},
                 ODChatOutcome::malformed(u"this is not JSON at all"_s)},
        ModeCase{"resultNumber",
                 {{"KESTROV_CLAUDE_MODE", "result-number"}},
                 ODChatOutcome::malformed(u"the CLI's `result` field was Double, not a string:\n"_s
                                          u"{\"type\": \"result\", \"is_error\": false, \"result\": 42}"_s)},
        ModeCase{"empty", {{"KESTROV_CLAUDE_MODE", "empty"}}, ODChatOutcome::empty()},
        ModeCase{
            "huge10MiBReadWhole",
            {{"KESTROV_CLAUDE_MODE", "huge"}},
            ODChatOutcome::ok({QString(24000, u'a') + u"\n\n[reply truncated at 24000 characters]"_s, 0.0123, 980})},
        ModeCase{"badUTF8", {{"KESTROV_CLAUDE_MODE", "bad-utf8"}}, ODChatOutcome::malformed(u"caf\uFFFD au lait"_s)}));

TEST(ODChatCLIRunner, StopsAChildThatIgnoresTermAfterTheTimeOut)
{
    StandInHome lab;
    test::ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("ignore-term"));
    test::ScopedEnvironmentVariable seconds("KESTROV_CLAUDE_SECONDS", QByteArray("60"));
    ODChatCLIRunner runner = lab.runner(1);
    qint32 child = 0;
    QElapsedTimer clock;
    clock.start();
    const ODChatOutcome outcome = ask(runner, u"q"_s, [&](qint32 pid) { child = pid; });
    EXPECT_LT(clock.elapsed(), 4000 + 500);
    EXPECT_EQ(outcome, ODChatOutcome::timedOut(1));
    ASSERT_GT(child, 0);
    EXPECT_NE(::kill(child, 0), 0); // reaped: no such process left
    EXPECT_TRUE(lab.leftovers().isEmpty());
}

TEST(ODChatCLIRunner, AChildKilledOnRegistrationEndsTheCallAtOnce)
{
    StandInHome lab;
    test::ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("slow"));
    test::ScopedEnvironmentVariable seconds("KESTROV_CLAUDE_SECONDS", QByteArray("60"));
    ODChatCLIRunner runner = lab.runner(30);
    QElapsedTimer clock;
    clock.start();
    const ODChatOutcome outcome = ask(runner, u"q"_s, [](qint32 pid) { ::kill(pid, SIGKILL); });
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(outcome, ODChatOutcome::failed(9, u"no output"_s));
    EXPECT_TRUE(lab.leftovers().isEmpty());
}

TEST(ODChatCLIRunner, WithoutAnExecutableNamesTheFourPathsAndMakesNoFile)
{
    StandInHome lab(false);
    ODChatCLIRunner runner = lab.runner();
    const QStringList searched = ODChatCLI::searchPaths(lab.home.path());
    if (ODChatCLI::firstExecutable(searched.mid(1)))
        GTEST_SKIP() << "a claude executable is installed on this machine";
    bool registered = false;
    EXPECT_EQ(ask(runner, u"q"_s, [&](qint32) { registered = true; }), ODChatOutcome::missingBinary(searched));
    EXPECT_FALSE(registered);
    EXPECT_EQ(searched.first(), lab.claudePath());
    EXPECT_TRUE(lab.leftovers().isEmpty());
    // The non-executable file is skipped by the search and named for the chmod hint.
    EXPECT_EQ(ODChatCLI::nonExecutableCandidates(lab.home.path()), QStringList{lab.claudePath()});
}

TEST(ODChatCLIProcess, ABinaryThatCannotStartIsAFailureWithItsPath)
{
    QTemporaryDir calls;
    const ODChatOutcome outcome = ODChatCLI::run(u"/nonexistent/claude"_s, {u"-p"_s}, {5, calls.path(), {}, {}});
    const auto* failed = std::get_if<ODChatOutcome::Failed>(&outcome.value);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->exitCode, -1);
    EXPECT_TRUE(failed->message.startsWith(u"could not start /nonexistent/claude: "_s));
    EXPECT_TRUE(QDir(calls.path()).isEmpty());
}

TEST(ODChatCLIProcess, AnUnwritableFolderIsABufferFailure)
{
    const ODChatOutcome outcome = ODChatCLI::run(u"/bin/true"_s, {}, {5, u"/nonexistent/folder"_s, {}, {}});
    EXPECT_EQ(outcome,
              ODChatOutcome::failed(-1,
                                    u"could not create a temporary buffer in /nonexistent/folder — the "
                                    u"disk may be full or TMPDIR unwritable"_s));
}

} // namespace

namespace {

// A tool of the test's own, a shell script, run directly with a small output limit in a folder for calls.
class ODChatCLIScripts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tool.isValid() && calls.isValid()); }

    ODChatOutcome runScript(const QByteArray& body, double timeout = 30)
    {
        const QString path = tool.filePath(u"claude"_s);
        if (!test::writeScript(path, body))
            return ODChatOutcome::failed(-2, u"the script could not be written"_s);
        ODChatCLI::RunOptions options{timeout, calls.path(), {}, {}};
        options.outputLimit = limit;
        return ODChatCLI::run(path, {}, options);
    }

    QStringList leftovers() const { return QDir(calls.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    static constexpr qint64 limit = 64 * 1024;
    QTemporaryDir tool;
    QTemporaryDir calls;
};

struct OverflowCase {
    const char* name;
    const char* script;
};

void PrintTo(const OverflowCase& c, std::ostream* out)
{
    *out << c.name;
}

class ODChatCLIOverflow : public ODChatCLIScripts, public ::testing::WithParamInterface<OverflowCase> { };

// Either stream past the limit fails the call at once, whether the tool goes on printing or has already ended,
// and its folder with both buffers goes.
TEST_P(ODChatCLIOverflow, StopsTheToolAndFails)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runScript(GetParam().script),
              ODChatOutcome::failed(-1, u"the tool printed more than 65536 bytes and was stopped"_s));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Scripts,
    ODChatCLIOverflow,
    ::testing::Values(OverflowCase{"endlessOutput", "exec yes '{\"result\":\"all runs finished normally\"}'"},
                      OverflowCase{"endlessErrors", "exec yes 'warning' >&2"},
                      OverflowCase{"endlessIgnoringTerm", "trap '' TERM; yes"},
                      OverflowCase{"pastTheLimitThenEnded", "head -c 65537 /dev/zero; exit 0"}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });

TEST_F(ODChatCLIScripts, AnAnswerAtTheLimitIsRead)
{
    const QByteArray json = R"({"type":"result","is_error":false,"result":"ok","total_cost_usd":0,"duration_ms":1})";
    const QByteArray padded = json + QByteArray(limit - json.size(), ' ');
    ASSERT_TRUE(test::writeFile(tool.filePath(u"answer"_s), padded));
    EXPECT_EQ(runScript("cat '" + tool.filePath(u"answer"_s).toUtf8() + "'"), ODChatOutcome::ok({u"ok"_s, 0, 1}));
}

struct HelperCase {
    const char* name;
    const char* tail;
    double timeout;
    ODChatOutcome expected;
};

void PrintTo(const HelperCase& c, std::ostream* out)
{
    *out << c.name;
}

class ODChatCLIHelpers : public ODChatCLIScripts, public ::testing::WithParamInterface<HelperCase> { };

// A helper the tool started goes with it: when the tool is stopped on its time-out, and when it ends by itself.
TEST_P(ODChatCLIHelpers, EndWithTheTool)
{
    const QString helperFile = tool.filePath(u"helper"_s);
    EXPECT_EQ(runScript("sleep 60 &\necho $! > '" + helperFile.toUtf8() + "'\n" + GetParam().tail, GetParam().timeout),
              GetParam().expected);
    const qint64 helper = test::readAll(helperFile).trimmed().toLongLong();
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(test::processGone(helper)) << "the helper outlived the tool";
    EXPECT_TRUE(leftovers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts,
    ODChatCLIHelpers,
    ::testing::Values(
        HelperCase{"timedOut", "sleep 60", 1, ODChatOutcome::timedOut(1)},
        HelperCase{"answered",
                   R"(echo '{"type":"result","is_error":false,"result":"calm","total_cost_usd":0,"duration_ms":1}')",
                   30, ODChatOutcome::ok({u"calm"_s, 0, 1})}),
    [](const ::testing::TestParamInfo<HelperCase>& info) { return std::string(info.param.name); });

} // namespace
