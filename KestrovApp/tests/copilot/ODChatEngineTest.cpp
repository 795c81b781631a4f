// The copilot engine: one question at a time, one message per outcome with its exact text, costs only
// from answers, the unread flag, the notice, the earlier-turn budget, and resets that drop late answers
// and stop the running child.
#include "copilot/ODChatEngine.h"
#include "TestPaths.h"
#include "copilot/ODChatCLIRunner.h"
#include "copilot/ODChatPIDBox.h"

#include "copilot/support/BriefFixture.h"
#include "copilot/support/ScriptedChatRunner.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class ODChatEngineTest : public ::testing::Test {
protected:
    ODChatEngineTest()
        : runner(std::make_shared<test::ScriptedChatRunner>())
        , engine(runner, [] { return test::briefNow(); })
    {
    }

    void ask(const QString& question, AppSection section = AppSection::hardware)
    {
        engine.send(question, section, test::briefContext(), ODChatModel::sonnet, u"gpu-lab-a"_s, u"admin"_s,
                    u"live"_s);
    }

    void answer(const ODChatOutcome& outcome)
    {
        runner->answer(outcome);
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // Appends a question and its answer.
    void turn(const QString& question, const QString& reply)
    {
        ask(question);
        answer(ODChatOutcome::ok({reply, std::nullopt, std::nullopt}));
    }

    std::shared_ptr<test::ScriptedChatRunner> runner;
    ODChatEngine engine;
};

TEST_F(ODChatEngineTest, AsksOnceAtATimeAndIgnoresBlankQuestions)
{
    ask(u" \n\t"_s);
    EXPECT_TRUE(engine.messages().isEmpty());
    EXPECT_FALSE(engine.isThinking());

    ask(u"  why is GPU 1 hot?\n"_s);
    ASSERT_EQ(engine.messages().size(), 1);
    EXPECT_EQ(engine.messages()[0].text, u"why is GPU 1 hot?"_s);
    EXPECT_EQ(engine.messages()[0].page, u"Hardware"_s);
    EXPECT_TRUE(engine.isThinking());
    ask(u"another?"_s);
    EXPECT_EQ(engine.messages().size(), 1);
    EXPECT_EQ(runner->prompts.size(), 1);

    // The prompt carries the page's brief and the question last.
    const QString prompt = runner->prompts.first();
    EXPECT_TRUE(prompt.contains(u"PAGE: Hardware\n"_s));
    EXPECT_TRUE(prompt.contains(u"GPUS (5, hottest first):"_s));
    EXPECT_TRUE(prompt.trimmed().endsWith(u"why is GPU 1 hot?"_s));
}

TEST_F(ODChatEngineTest, AddsCostsOnlyFromAnswers)
{
    ask(u"a"_s);
    answer(ODChatOutcome::ok({u"one"_s, 0.01, 900}));
    ask(u"b"_s);
    answer(ODChatOutcome::ok({u"two"_s, 0.02, 1200}));
    EXPECT_DOUBLE_EQ(engine.sessionCostUSD(), 0.03);
    EXPECT_EQ(engine.lastCostUSD(), 0.02);
    EXPECT_EQ(engine.lastDurationMS(), 1200);

    ask(u"c"_s);
    answer(ODChatOutcome::ok({u"three"_s, std::nullopt, std::nullopt}));
    EXPECT_EQ(engine.lastCostUSD(), std::nullopt);
    EXPECT_EQ(engine.lastDurationMS(), std::nullopt);
    EXPECT_DOUBLE_EQ(engine.sessionCostUSD(), 0.03);
    EXPECT_FALSE(engine.lastOutcomeFailed());

    ask(u"d"_s);
    answer(ODChatOutcome::timedOut(120));
    EXPECT_DOUBLE_EQ(engine.sessionCostUSD(), 0.03);
    EXPECT_EQ(engine.lastCostUSD(), std::nullopt);
    EXPECT_TRUE(engine.lastOutcomeFailed());
    EXPECT_TRUE(engine.messages().last().isError);
    EXPECT_EQ(engine.messages().last().text,
              u"The CLI did not answer within 120s and was stopped. Try a narrower "
              u"question, or switch the Copilot Model to Haiku in Settings."_s);
}

TEST_F(ODChatEngineTest, AnAnswerWhileClosedIsUnreadUntilOpened)
{
    QSignalSpy unread(&engine, &ODChatEngine::unreadAnswerChanged);
    ask(u"a"_s);
    answer(ODChatOutcome::ok({u"one"_s, 0.01, 900}));
    EXPECT_TRUE(engine.unreadAnswer());
    EXPECT_EQ(unread.count(), 1);
    engine.open(AppSection::runs);
    EXPECT_FALSE(engine.unreadAnswer());

    ask(u"b"_s);
    answer(ODChatOutcome::empty());
    EXPECT_FALSE(engine.unreadAnswer()); // the panel was open
}

TEST_F(ODChatEngineTest, ShowsTheNoticeOnceUntilAReset)
{
    engine.open(AppSection::dashboard);
    engine.close();
    engine.open(AppSection::hardware);
    ASSERT_EQ(engine.messages().size(), 1);
    EXPECT_EQ(engine.messages()[0].role, ODChatMessage::Role::notice);
    EXPECT_EQ(engine.messages()[0].page, u"Dashboard"_s);
    EXPECT_EQ(engine.messages()[0].text, ODChatEngine::disclosureNotice());
    engine.reset();
    EXPECT_TRUE(engine.messages().isEmpty()); // no notice from the reset itself
    EXPECT_TRUE(engine.isOpen());
    engine.open(AppSection::hardware);
    EXPECT_EQ(engine.messages().size(), 1);
}

TEST_F(ODChatEngineTest, DropsAnAnswerThatArrivesAfterAReset)
{
    ask(u"a"_s);
    engine.reset();
    QSignalSpy messages(&engine, &ODChatEngine::messagesChanged);
    QSignalSpy costs(&engine, &ODChatEngine::costsChanged);
    answer(ODChatOutcome::ok({u"late"_s, 0.5, 10}));
    EXPECT_TRUE(engine.messages().isEmpty());
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(costs.count(), 0);
    EXPECT_DOUBLE_EQ(engine.sessionCostUSD(), 0);
    EXPECT_FALSE(engine.unreadAnswer());

    // The next question is asked and answered as usual.
    ask(u"b"_s);
    answer(ODChatOutcome::ok({u"fresh"_s, 0.5, 10}));
    EXPECT_EQ(engine.messages().last().text, u"fresh"_s);
}

TEST_F(ODChatEngineTest, AResetSignalsTheRegisteredChild)
{
    QList<qint32> signalled;
    ODChatPIDBox box([&](qint32 pid) { signalled.append(pid); });
    box.registerChild(41);
    box.release(40);
    box.cancel();
    EXPECT_EQ(signalled, QList<qint32>{41});
    box.registerChild(42); // a child that starts after the reset is stopped at once
    EXPECT_EQ(signalled, (QList<qint32>{41, 42}));
    EXPECT_EQ(box.pid(), std::nullopt);
    box.clear();
    box.registerChild(43);
    box.release(43); // ended: its number may be reused, so a later cancel leaves it alone
    box.cancel();
    EXPECT_EQ(signalled, (QList<qint32>{41, 42}));
}

// ---- texts -----------------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    ODChatOutcome outcome;
    QString expected;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class ODChatEngineTexts : public ::testing::TestWithParam<TextCase> { };

TEST_P(ODChatEngineTexts, SayWhatWentWrongAndWhatToDo)
{
    QTemporaryDir home;
    EXPECT_EQ(ODChatEngine::messageText(GetParam().outcome, home.path()), GetParam().expected);
}

const QString healthHint
    = u"Run `claude -p \"hi\" --output-format json` in a terminal to see whether the CLI itself is healthy."_s;

INSTANTIATE_TEST_SUITE_P(
    Outcomes,
    ODChatEngineTexts,
    ::testing::Values(
        TextCase{"ok", ODChatOutcome::ok({u"fine"_s, 1, 1}), u"fine"_s},
        TextCase{
            "malformed", ODChatOutcome::malformed(u"Welcome!"_s),
            u"Could not read the CLI response as JSON — usually a login prompt or an update notice printed ahead "
            u"of the answer. Run `claude` once in a terminal to clear it, then ask again.\n\nIt printed:\nWelcome!"_s},
        TextCase{"malformedEmpty", ODChatOutcome::malformed(QString()),
                 u"The `claude` CLI exited cleanly but printed nothing at all. That usually means a crashed or "
                 u"half-installed CLI — run `claude -p \"hi\" --output-format json` in a terminal and see what it "
                 u"prints."_s},
        TextCase{"failedQuotaBeforeSignIn", ODChatOutcome::failed(1, u"429 rate limit · please run /login"_s),
                 u"The `claude` CLI failed (exit 1).\n\n429 rate limit · please run /login\n\nThat is a usage or rate "
                 u"limit, not a sign-in problem — re-authenticating will not help. Wait for the window to reset, or "
                 u"switch the Copilot Model to Haiku in Settings."_s},
        TextCase{"failedSignIn", ODChatOutcome::failed(3, u"Please run /login"_s),
                 u"The `claude` CLI failed (exit 3).\n\nPlease run /login\n\nRun `claude` once in a terminal to sign "
                 u"in on your subscription."_s},
        TextCase{"failedOther", ODChatOutcome::failed(-1, u"could not start /x: No such file or directory"_s),
                 u"The `claude` CLI failed (exit -1).\n\ncould not start /x: No such file or directory\n\n"_s
                     + healthHint},
        TextCase{"missing", ODChatOutcome::missingBinary({u"/h/.local/bin/claude"_s, u"/usr/bin/claude"_s}),
                 u"No `claude` executable found. `claude` in your shell is a shell function, and a spawned process "
                 u"inherits none of it — a real binary has to exist at one of:\n\n  · /h/.local/bin/claude\n  · "
                 u"/usr/bin/claude\n\nRun `which -a claude` in a terminal: if only the function is listed, reinstall "
                 u"the Claude Code CLI."_s},
        TextCase{"empty", ODChatOutcome::empty(),
                 u"The model returned an empty answer. The call still ran and was billed. Ask again, or narrow the "
                 u"question."_s}));

TEST(ODChatEngineTexts, NameANonExecutableToolInTheChmodHint)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(u".local/bin"_s);
    const QString tool = home.filePath(u".local/bin/claude"_s);
    ASSERT_TRUE(test::writeFile(tool, "#!/bin/sh\n"));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner);
    const QString text = ODChatEngine::messageText(ODChatOutcome::missingBinary({tool}), home.path());
    EXPECT_TRUE(text.endsWith(u"\n\n"_s + tool + u" exists but is not executable. `chmod +x "_s + tool + u"`."_s))
        << text.toStdString();
}

// ---- earlier turns ---------------------------------------------------------------------------------

TEST_F(ODChatEngineTest, ReplaysOnlyGoodTurnsBeforeTheQuestion)
{
    engine.open(AppSection::hardware);
    ask(u"A"_s);
    answer(ODChatOutcome::empty());
    ask(u"B"_s);
    EXPECT_EQ(engine.replayableTranscript(2400), u"OPERATOR [Hardware]: A"_s);
    EXPECT_TRUE(runner->prompts.last().contains(u"OPERATOR [Hardware]: A"_s));
}

TEST_F(ODChatEngineTest, KeepsTheNewestTurnsWithinTheBudget)
{
    // Rendered lines of 97, 700, 1000, 1000 and 500 characters, oldest first (a failed answer and the
    // question being asked do not count): the 500 goes in (1900 left), each longer one is cut to 601 and
    // goes in (1299, 698, 97 left), and the 97-character line stays out.
    const qsizetype you = QStringLiteral("OPERATOR [Hardware]: ").size();
    const qsizetype copilot = QStringLiteral("COPILOT [Hardware]: ").size();
    turn(QString(97 - you, u'o'), QString(700 - copilot, u'p'));
    turn(QString(1000 - you, u'q'), QString(1000 - copilot, u'r'));
    ask(QString(500 - you, u's'));
    answer(ODChatOutcome::empty());
    ask(u"now"_s);

    const QStringList lines = engine.replayableTranscript(2400).split(u"\n\n"_s);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u"[1 earlier turn(s) omitted]"_s);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(lines[i].size(), 601);
        EXPECT_TRUE(lines[i].endsWith(u"…"_s));
    }
    EXPECT_EQ(lines[4].size(), 500);

    // A line exactly as long as the budget left stays out, and every older one is counted as omitted.
    EXPECT_EQ(engine.replayableTranscript(500), u"[5 earlier turn(s) omitted]"_s);
    EXPECT_EQ(engine.replayableTranscript(501).split(u"\n\n"_s).size(), 2);
}

// ---- with the stand-in tool ------------------------------------------------------------------------

TEST(ODChatEngineWithTheTool, AResetKillsTheRunningChildAndAppendsNothing)
{
    test::TemporaryHome home;
    QDir(home.path()).mkpath(u".local/bin"_s);
    const QString tool = home.filePath(u".local/bin/claude"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/standins/claude"), tool));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString recordPath = home.filePath(u"record.jsonl"_s);
    test::ScopedEnvironmentVariable record("KESTROV_CLAUDE_RECORD", recordPath.toUtf8());
    test::ScopedEnvironmentVariable mode("KESTROV_CLAUDE_MODE", QByteArray("slow"));
    test::ScopedEnvironmentVariable seconds("KESTROV_CLAUDE_SECONDS", QByteArray("60"));
    QTemporaryDir calls;

    ODChatEngine engine(std::make_shared<ODChatCLIRunner>(ODChatCLIRunner::Settings{home.path(), 120, calls.path()}),
                        systemClock());
    engine.send(u"slow one"_s, AppSection::dashboard, test::briefContext(), ODChatModel::haiku, std::nullopt, u"user"_s,
                u"live"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !test::readAll(recordPath).isEmpty(); }, 10000));
    const qint64 pid = QJsonDocument::fromJson(test::readAll(recordPath).trimmed()).object()[u"pid"].toInteger();
    ASSERT_GT(pid, 0);

    engine.reset();
    // The child is gone (killed, then reaped by the runner) and its call's folder with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(calls.path()).isEmpty(); }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(engine.messages().isEmpty());
    EXPECT_FALSE(engine.isThinking());
    EXPECT_FALSE(engine.lastOutcomeFailed());
}

} // namespace
