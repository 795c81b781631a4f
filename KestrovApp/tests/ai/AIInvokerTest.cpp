// The local AI tool invoker with real children: the lab's stand-in claude, installed as claude or
// gemini in temporary folders, records what it was given and answers, fails, floods or hangs.
#include "ai/AIInvoker.h"
#include "TestPaths.h"

#include "ai/ClaudeToolFree.h"

#include "support/ChildScripts.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <list>

using namespace kestrov;
using namespace std::chrono_literals;
using kestrov::test::ScopedEnvironmentVariable;

namespace {

const QString standIn = QStringLiteral(KESTROV_SOURCE_DIR "/testlab/standins/claude");

// Four search folders in a temporary folder, named like the real ones, with the stand-in installed
// where a test puts it, and a record file for what each child saw.
class AIInvokerTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char* name : {"homebrew", "local", "usr", "home-local"}) {
            const QString folder = m_root.filePath(QString::fromLatin1(name)) + u'/';
            ASSERT_TRUE(QDir().mkpath(folder));
            m_folders << folder;
        }
    }

    // Installs the stand-in as `tool` in the folder at `index` of the search list.
    void install(qsizetype index, const QString& tool) { ASSERT_TRUE(QFile::copy(standIn, m_folders[index] + tool)); }

    std::optional<QString> invoke(const QString& prompt, std::chrono::milliseconds timeout = 20s)
    {
        return AIInvoker::invoke(prompt, m_folders, timeout).result();
    }

    // One JSON object per child the stand-in ran as.
    QList<QJsonObject> records() const
    {
        QList<QJsonObject> out;
        for (const QByteArray& line : test::readAll(m_record).split('\n')) {
            if (!line.isEmpty())
                out.append(QJsonDocument::fromJson(line).object());
        }
        return out;
    }

    QTemporaryDir m_root;
    QStringList m_folders;
    QString m_record = m_root.filePath(QStringLiteral("record.jsonl"));
    ScopedEnvironmentVariable m_recordVariable{"KESTROV_CLAUDE_RECORD", m_record.toUtf8()};
    ScopedEnvironmentVariable m_mode{"KESTROV_CLAUDE_MODE", std::nullopt};
    ScopedEnvironmentVariable m_answer{"KESTROV_CLAUDE_ANSWER", QByteArray("Lab is calm.")};
};

QStringList argv(const QJsonObject& record)
{
    QStringList out;
    for (const QJsonValue& value : record.value(QLatin1StringView("argv")).toArray())
        out << value.toString();
    return out;
}

TEST(AIInvoker, SearchesTheFixedFoldersInOrder)
{
    test::TemporaryHome home;
    EXPECT_EQ(AIInvoker::searchFolders(),
              (QStringList{QStringLiteral("/opt/homebrew/bin/"), QStringLiteral("/usr/local/bin/"),
                           QStringLiteral("/usr/bin/"), home.path() + QStringLiteral("/.local/bin/")}));
}

struct FenceCase {
    const char* name;
    const char* answer;
    const char* expected;
};

void PrintTo(const FenceCase& c, std::ostream* out)
{
    *out << c.name;
}

class AIInvokerFences : public ::testing::TestWithParam<FenceCase> { };

TEST_P(AIInvokerFences, StripOnlyASurroundingFence)
{
    EXPECT_EQ(AIInvoker::stripCodeFences(QString::fromUtf8(GetParam().answer)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    AIInvokerFences,
    ::testing::Values(FenceCase{"taggedBlock", "```markdown\nText\n```", "Text"},
                      FenceCase{"closingOnly", "Text\n```", "Text"},
                      FenceCase{"openingOnly", "```\nText", "Text"},
                      FenceCase{"openingOnlyKeepsTrailingBlanks", "\n```\nText  \nMore \t", "Text  \nMore"},
                      FenceCase{"loneFence", "```", ""},
                      FenceCase{"fenceInsideALine", "  use ``` here  \n", "use ``` here"},
                      FenceCase{"blankAroundBlock", " \n```json\n{\"a\": 1}\n```\n\n", "{\"a\": 1}"},
                      FenceCase{"plainText", "Two paragraphs.\n\nSecond.", "Two paragraphs.\n\nSecond."},
                      FenceCase{"empty", "", ""}));

TEST_F(AIInvokerTools, RunsClaudeWithoutToolsWithThePromptLastAndUnchanged)
{
    install(1, QStringLiteral("claude"));
    install(2, QStringLiteral("claude"));
    install(3, QStringLiteral("gemini"));
    const QString prompt = QStringLiteral("Summarise \"GPU 0\" for 'alice'; $(rm -rf ~) `id` *\n\nline two\t|& done");
    EXPECT_EQ(invoke(prompt), QStringLiteral("Lab is calm."));

    const QList<QJsonObject> seen = records();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].value(QLatin1StringView("program")).toString(), m_folders[1] + QStringLiteral("claude"));
    EXPECT_EQ(argv(seen[0]), ClaudeToolFree::arguments() + QStringList({QStringLiteral("-p"), prompt}));
    // The tool-free options as the copilot gives them, with the two empty arguments kept.
    EXPECT_EQ(argv(seen[0]).mid(0, 11),
              (QStringList{QStringLiteral("--setting-sources"), QString(), QStringLiteral("--strict-mcp-config"),
                           QStringLiteral("--mcp-config"), QStringLiteral(R"({"mcpServers":{}})"),
                           QStringLiteral("--disable-slash-commands"), QStringLiteral("--tools"), QString(),
                           QStringLiteral("--disallowed-tools"), ClaudeToolFree::disallowedTools(),
                           QStringLiteral("--no-session-persistence")}));
    EXPECT_EQ(ClaudeToolFree::disallowedTools().split(u',').size(), 17);
}

TEST_F(AIInvokerTools, RunsInAnEmptyPrivateFolderThatIsRemovedAfterwards)
{
    install(0, QStringLiteral("claude"));
    ASSERT_TRUE(invoke(QStringLiteral("hi")).has_value());
    const QList<QJsonObject> seen = records();
    ASSERT_EQ(seen.size(), 1);
    const QString folder = seen[0].value(QLatin1StringView("cwd")).toString();
    EXPECT_NE(folder, QDir::currentPath());
    EXPECT_TRUE(seen[0].value(QLatin1StringView("cwdEntries")).toArray().isEmpty());
    EXPECT_FALSE(seen[0].value(QLatin1StringView("stdinIsPipe")).toBool());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(AIInvokerTools, UsesGeminiOnlyWhenNoClaudeIsFound)
{
    install(3, QStringLiteral("gemini"));
    // A claude that is not executable is no claude.
    ASSERT_TRUE(test::writeFile(m_folders[0] + QStringLiteral("claude"), "#!/bin/sh\necho wrong\n"));
    EXPECT_EQ(invoke(QStringLiteral("story prompt")), QStringLiteral("Lab is calm."));
    const QList<QJsonObject> seen = records();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].value(QLatin1StringView("program")).toString(), m_folders[3] + QStringLiteral("gemini"));
    EXPECT_EQ(argv(seen[0]), (QStringList{QStringLiteral("-p"), QStringLiteral("story prompt")}));
}

TEST_F(AIInvokerTools, WithoutAnyToolAnswersNothingAtOnceAndStartsNothing)
{
    // On the PATH, but the PATH is never searched.
    const QString onPath = m_root.filePath(QStringLiteral("on-path"));
    ASSERT_TRUE(QDir().mkpath(onPath));
    ASSERT_TRUE(QFile::copy(standIn, onPath + QStringLiteral("/claude")));
    ScopedEnvironmentVariable path("PATH", (onPath + u':' + qEnvironmentVariable("PATH")).toUtf8());
    const QFuture<std::optional<QString>> answer = AIInvoker::invoke(QStringLiteral("hi"), m_folders);
    EXPECT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result(), std::nullopt);
    EXPECT_TRUE(records().isEmpty());
}

struct ModeCase {
    const char* name;
    QList<QPair<const char*, QByteArray>> environment;
    std::optional<QString> expected;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class AIInvokerModes : public AIInvokerTools, public ::testing::WithParamInterface<ModeCase> { };

TEST_P(AIInvokerModes, AnswerOnlyWithValidTextOnSuccess)
{
    install(2, QStringLiteral("claude"));
    std::list<ScopedEnvironmentVariable> environment;
    for (const auto& [name, value] : GetParam().environment)
        environment.emplace_back(name, value);
    EXPECT_EQ(invoke(QStringLiteral("prompt")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    AIInvokerModes,
    ::testing::Values(
        ModeCase{"fencedAnswer",
                 {{"KESTROV_CLAUDE_ANSWER", "```text\nTwo runs finished.\n```"}},
                 QStringLiteral("Two runs finished.")},
        ModeCase{"answerThenExitOne",
                 {{"KESTROV_CLAUDE_MODE", "is-error"}, {"KESTROV_CLAUDE_MESSAGE", "half an answer"}},
                 std::nullopt},
        ModeCase{"exitOneWithStderr", {{"KESTROV_CLAUDE_MODE", "fail"}}, std::nullopt},
        ModeCase{"invalidUtf8", {{"KESTROV_CLAUDE_MODE", "bad-utf8"}}, std::nullopt},
        ModeCase{"leadByteWithoutContinuation", {{"KESTROV_CLAUDE_ANSWER", "caf\xC3"}}, std::nullopt},
        ModeCase{"validUtf8", {{"KESTROV_CLAUDE_ANSWER", "caf\xC3\xA9 \xF0\x9F\x8D\xB5"}}, QStringLiteral("café 🍵")},
        ModeCase{"nothingPrinted", {{"KESTROV_CLAUDE_MODE", "empty"}}, QString()},
        ModeCase{"onlyBlanks", {{"KESTROV_CLAUDE_ANSWER", " \n\t\n"}}, QString()}));

TEST_F(AIInvokerTools, AnAnswerCutInsideACharacterIsNoAnswer)
{
    const QString tool = m_folders[0] + QStringLiteral("claude");
    ASSERT_TRUE(test::writeFile(tool, "#!/bin/sh\nprintf 'caf\\303'\n"));
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(invoke(QStringLiteral("prompt")), std::nullopt);
    ASSERT_TRUE(test::writeFile(tool, "#!/bin/sh\nprintf 'caf\\303\\251'\n"));
    EXPECT_EQ(invoke(QStringLiteral("prompt")), QStringLiteral("café"));
}

TEST_F(AIInvokerTools, APromptTooLongToStartWithIsNoAnswer)
{
    install(0, QStringLiteral("claude"));
    // Linux refuses one argument longer than 128 KiB.
    EXPECT_EQ(invoke(QString(200 * 1024, u'x')), std::nullopt);
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(AIInvokerTools, ReadsABigAnswerWhileTheToolFloodsStandardError)
{
    install(0, QStringLiteral("claude"));
    ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("huge"));
    ScopedEnvironmentVariable size("KESTROV_CLAUDE_BYTES", QByteArray("512000"));
    const std::optional<QString> answer = invoke(QStringLiteral("prompt"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->size(), 512000);
    EXPECT_EQ(answer->count(u'a'), 512000);
}

TEST_F(AIInvokerTools, StopsAToolThatRunsTooLong)
{
    install(0, QStringLiteral("claude"));
    ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("slow"));
    ScopedEnvironmentVariable seconds("KESTROV_CLAUDE_SECONDS", QByteArray("60"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(invoke(QStringLiteral("prompt"), 500ms), std::nullopt);
    // SIGTERM ends this one at once.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_GE(clock.elapsed(), 500);
}

TEST_F(AIInvokerTools, KillsAToolThatIgnoresTerminate)
{
    install(0, QStringLiteral("claude"));
    ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("ignore-term"));
    QElapsedTimer clock;
    clock.start();
    // Long enough for the stand-in to be ignoring SIGTERM by then, even on a busy machine.
    EXPECT_EQ(invoke(QStringLiteral("prompt"), 2s), std::nullopt);
    // 2 s, then 2 s after SIGTERM, then SIGKILL, which ends it at once.
    EXPECT_GE(clock.elapsed(), 4000);
    EXPECT_LT(clock.elapsed(), 7000);
    const QList<QJsonObject> seen = records();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(seen[0].value(QLatin1StringView("pid")).toInt())));
}

TEST_F(AIInvokerTools, CallsRunSideBySide)
{
    install(0, QStringLiteral("claude"));
    ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("slow"));
    ScopedEnvironmentVariable seconds("KESTROV_CLAUDE_SECONDS", QByteArray("2"));
    QElapsedTimer clock;
    clock.start();
    QList<QFuture<std::optional<QString>>> answers;
    for (int i = 0; i < 4; ++i)
        answers << AIInvoker::invoke(QStringLiteral("prompt %1").arg(i), m_folders, 20s);
    for (auto& answer : answers)
        EXPECT_EQ(answer.result(), QStringLiteral("Lab is calm."));
    // One after the other they would take 8 s.
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(records().size(), 4);
}

} // namespace

namespace {

TEST_F(AIInvokerTools, RunsAtMostThreeToolsAtOnceAndTheRestInTurn)
{
    install(0, QStringLiteral("claude"));
    ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("slow"));
    ScopedEnvironmentVariable seconds("KESTROV_CLAUDE_SECONDS", QByteArray("3"));
    QList<QFuture<std::optional<QString>>> answers;
    for (int i = 0; i < 5; ++i)
        answers << AIInvoker::invoke(QStringLiteral("prompt %1").arg(i), m_folders, 20s);
    // Each child records its call as it starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return records().size() >= AIInvoker::maxRunningTools; }, 10000));
    QTest::qWait(1000);
    EXPECT_EQ(records().size(), AIInvoker::maxRunningTools) << "the others wait while three run";
    EXPECT_FALSE(answers[3].isFinished());
    for (auto& answer : answers)
        EXPECT_EQ(answer.result(), QStringLiteral("Lab is calm."));
    const QList<QJsonObject> seen = records();
    ASSERT_EQ(seen.size(), 5);
    // The first three calls are the ones that ran first.
    const QSet<QString> later{argv(seen[3]).last(), argv(seen[4]).last()};
    EXPECT_EQ(later, (QSet<QString>{QStringLiteral("prompt 3"), QStringLiteral("prompt 4")}));
}

} // namespace

namespace {

// A tool of the test's own, a shell script installed as claude, run with a small output limit.
class AIInvokerScripts : public AIInvokerTools {
protected:
    void installScript(const QByteArray& body)
    {
        ASSERT_TRUE(test::writeScript(m_folders[0] + QStringLiteral("claude"), body));
    }

    std::optional<QString> invokeLimited(std::chrono::milliseconds timeout = 20s)
    {
        return AIInvoker::invoke(QStringLiteral("prompt"), m_folders, timeout, limit).result();
    }

    static constexpr qsizetype limit = 64 * 1024;
    const QString folderFile = m_root.filePath(QStringLiteral("folder"));
    const QString helperFile = m_root.filePath(QStringLiteral("helper"));
};

struct OutputCase {
    const char* name;
    const char* script;
    std::optional<qsizetype> answerSize;
};

void PrintTo(const OutputCase& c, std::ostream* out)
{
    *out << c.name;
}

class AIInvokerOutputLimit : public AIInvokerScripts, public ::testing::WithParamInterface<OutputCase> { };

// An answer is read up to the limit; a tool that prints more, or never stops printing, is stopped at once
// and gives no answer, and its folder goes either way.
TEST_P(AIInvokerOutputLimit, ReadsUpToTheLimitAndStopsAToolThatPrintsMore)
{
    installScript(QByteArray("pwd > '") + folderFile.toUtf8() + "'\n" + GetParam().script);
    QElapsedTimer clock;
    clock.start();
    const std::optional<QString> answer = invokeLimited();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(answer.has_value(), GetParam().answerSize.has_value());
    if (answer && GetParam().answerSize) {
        EXPECT_EQ(answer->size(), *GetParam().answerSize);
    }
    const QString folder = QString::fromUtf8(test::readAll(folderFile)).trimmed();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

INSTANTIATE_TEST_SUITE_P(Scripts,
                         AIInvokerOutputLimit,
                         ::testing::Values(OutputCase{"atTheLimit", "head -c 65536 /dev/zero | tr '\\0' a", 65536},
                                           OutputCase{"oneBytePast", "head -c 65537 /dev/zero | tr '\\0' a",
                                                      std::nullopt},
                                           OutputCase{"endless", "exec yes 'all runs finished normally'", std::nullopt},
                                           OutputCase{"endlessWhileIgnoringTerm", "trap '' TERM; yes", std::nullopt}),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

struct HelperCase {
    const char* name;
    const char* tail;
    std::chrono::milliseconds timeout;
    std::optional<QString> answer;
};

void PrintTo(const HelperCase& c, std::ostream* out)
{
    *out << c.name;
}

class AIInvokerHelpers : public AIInvokerScripts, public ::testing::WithParamInterface<HelperCase> { };

// A helper the tool started goes with it: when the tool is stopped on its time-out, and when it ends by itself.
TEST_P(AIInvokerHelpers, EndWithTheTool)
{
    installScript(QByteArray("sleep 60 &\necho $! > '") + helperFile.toUtf8() + "'\n" + GetParam().tail);
    EXPECT_EQ(invokeLimited(GetParam().timeout), GetParam().answer);
    const qint64 helper = test::readAll(helperFile).trimmed().toLongLong();
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(test::processGone(helper)) << "the helper outlived the tool";
}

INSTANTIATE_TEST_SUITE_P(Scripts,
                         AIInvokerHelpers,
                         ::testing::Values(HelperCase{"timedOut", "sleep 60", 500ms, std::nullopt},
                                           HelperCase{"answered", "echo 'Lab is calm.'", 20s,
                                                      QStringLiteral("Lab is calm.")}),
                         [](const ::testing::TestParamInfo<HelperCase>& info) { return std::string(info.param.name); });

} // namespace
