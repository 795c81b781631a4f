#include "screens/jobs/ODJobLog.h"

#include "JobsFixtures.h"
#include "SettleChains.h"
#include "support/ActionStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace jobs_test;
using test::ScriptedRunner;
using Content = ODJobLogContent;

bool isLookup(const QString& command)
{
    return command.startsWith(QStringLiteral("scontrol "));
}

bool isTail(const QString& command)
{
    return command.contains(QStringLiteral(" | tail -n "));
}

CommandOutput failure(const char* text)
{
    return std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(1, QString::fromUtf8(text))));
}

TEST(JobLogContent, NoLogThenLogThenErrorThenLoading)
{
    const std::optional<QString> none;
    const std::optional<QString> text = QString();
    const std::optional<QString> error = QStringLiteral("The SSH command timed out.");
    EXPECT_EQ(ODJobLog::content(true, text, error), Content::noLog);
    EXPECT_EQ(ODJobLog::content(false, text, error), Content::log);
    EXPECT_EQ(ODJobLog::content(false, text, none), Content::log);
    EXPECT_EQ(ODJobLog::content(false, none, error), Content::error);
    EXPECT_EQ(ODJobLog::content(false, none, none), Content::loading);
}

// The log of job 42 over a scripted runner: scontrol prints `stdout` (or fails with `lookupError`), tail prints
// `file` (or fails with `tailError`).
class JobLog : public ::testing::Test {
protected:
    JobLog()
    {
        m_runner->setAnswer([this](const ScriptedRunner::Call& call) -> CommandOutput {
            if (isLookup(call.command))
                return lookupError
                    ? failure(lookupError)
                    : CommandOutput(QStringLiteral("JobId=42 JobName=train\n   StdOut=") + stdoutPath + u'\n');
            if (isTail(call.command))
                return tailError ? failure(tailError) : CommandOutput(file);
            return QString();
        });
    }

    void settle() { test::settleChains(); }

    qsizetype sent(bool (*kind)(const QString&)) const
    {
        const QList<ScriptedRunner::Call> calls = m_runner->calls();
        return std::ranges::count_if(calls, [kind](const ScriptedRunner::Call& call) { return kind(call.command); });
    }

    std::shared_ptr<ScriptedRunner> m_runner = std::make_shared<ScriptedRunner>();
    QString stdoutPath = QStringLiteral("/home/ana/train 42.out");
    const char* lookupError = nullptr;
    QString file = QStringLiteral("epoch 1\nepoch 2\n");
    const char* tailError = nullptr;
    ODJobLog m_log{SlurmClient(m_runner), job("42", "ana"), ServerConfig{}};
};

TEST_F(JobLog, DevNullShowsNoLogAndNoTailEverRuns)
{
    stdoutPath = QStringLiteral("/dev/null");
    m_log.runAutoRefresh();
    settle();
    EXPECT_EQ(m_log.content(), Content::noLog);
    m_log.fetchLog();
    m_log.retry();
    settle();
    EXPECT_EQ(sent(isTail), 0);
    EXPECT_FALSE(m_log.timer().isActive());
}

TEST_F(JobLog, APathWithABlankIsTailedWholeAndAnEmptyFileShowsAnEmptyLog)
{
    file.clear();
    m_log.runAutoRefresh();
    settle();
    EXPECT_EQ(m_log.logPath(), QStringLiteral("/home/ana/train 42.out"));
    EXPECT_EQ(m_runner->calls().last().command,
              SlurmClient::tailLogCommand(QStringLiteral("/home/ana/train 42.out"), 200));
    EXPECT_EQ(m_log.content(), Content::log);
    EXPECT_EQ(m_log.logText(), QString());
    EXPECT_EQ(m_log.scrollToken(), 1);
}

TEST_F(JobLog, AFailedTailAfterALogKeepsTheLogWithItsErrorUntilTheNextSuccess)
{
    m_log.runAutoRefresh();
    settle();
    tailError = "tail: cannot open '/home/ana/train 42.out' for reading: No such file or directory";
    m_log.fetchLog();
    settle();
    EXPECT_EQ(m_log.content(), Content::log);
    EXPECT_EQ(m_log.logText(), file);
    ASSERT_TRUE(m_log.loadError());
    EXPECT_TRUE(m_log.loadError()->startsWith(QStringLiteral("SSH exited with code 1: tail: cannot open")));
    tailError = nullptr;
    m_log.fetchLog();
    settle();
    EXPECT_EQ(m_log.loadError(), std::nullopt);
    EXPECT_EQ(m_log.scrollToken(), 2) << "every success scrolls, also with the same text";
}

TEST_F(JobLog, AFailedLookupShowsRetryWhichLoadsAndAsksAgain)
{
    lookupError = "slurm_load_jobs error: Invalid job id specified";
    m_log.runAutoRefresh();
    settle();
    EXPECT_EQ(m_log.content(), Content::error);
    EXPECT_FALSE(m_log.timer().isActive()) << "no loop without a path";
    m_runner->hold(true);
    m_log.retry();
    EXPECT_EQ(m_log.content(), Content::loading);
    EXPECT_EQ(sent(isLookup), 2);
    lookupError = nullptr;
    m_runner->releaseOne();
    settle();
    m_runner->releaseOne();
    settle();
    EXPECT_EQ(m_log.content(), Content::log);
    EXPECT_TRUE(m_log.timer().isActive()) << "the loop runs after a retried lookup";
}

TEST_F(JobLog, RefreshAfterAFailedLookupTailsOnceAndStartsNoLoop)
{
    lookupError = "ssh: connect to host 127.0.0.1 port 9: Connection refused";
    m_log.runAutoRefresh();
    settle();
    lookupError = nullptr;
    m_log.fetchLog();
    settle();
    EXPECT_EQ(sent(isTail), 1);
    EXPECT_EQ(m_log.content(), Content::log);
    EXPECT_FALSE(m_log.timer().isActive());
}

TEST_F(JobLog, ThePeriodCountsFromTheEndOfAFetch)
{
    m_runner->hold(true);
    m_log.runAutoRefresh();
    m_runner->releaseOne(); // the lookup
    settle();
    EXPECT_EQ(sent(isTail), 1);
    EXPECT_FALSE(m_log.timer().isActive()) << "the wait starts when the fetch ends";
    m_runner->releaseOne();
    settle();
    EXPECT_TRUE(m_log.timer().isActive());
    EXPECT_EQ(m_log.timer().interval(), 5000);
    EXPECT_TRUE(m_log.timer().isSingleShot());
    m_log.timer().setInterval(1);
    m_log.timer().start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent(isTail) == 2; }));
}

// "Refresh" clicked while a fetch is under way starts no second process on the server: one more fetch follows
// the one under way, however often it was clicked, and then the loop goes on.
TEST_F(JobLog, AFetchAskedForWhileOneIsUnderWayRunsOnceAfterIt)
{
    m_runner->hold(true);
    m_log.runAutoRefresh();
    m_runner->releaseOne(); // the lookup
    settle();
    ASSERT_EQ(sent(isTail), 1);
    for (int i = 0; i < 5; ++i)
        m_log.fetchLog();
    m_log.retry();
    settle();
    EXPECT_EQ(sent(isTail), 1);
    auto answered = std::make_shared<int>(0);
    m_runner->setAnswer([answered](const ScriptedRunner::Call&) -> CommandOutput {
        return QStringLiteral("answer %1\n").arg(++*answered);
    });
    m_runner->releaseOne();
    settle();
    EXPECT_EQ(m_log.logText(), QStringLiteral("answer 1\n"));
    EXPECT_EQ(sent(isTail), 2);
    EXPECT_FALSE(m_log.timer().isActive()) << "the loop waits for the fetch that followed";
    m_runner->releaseOne();
    settle();
    EXPECT_EQ(m_log.logText(), QStringLiteral("answer 2\n"));
    EXPECT_EQ(sent(isTail), 2);
    EXPECT_TRUE(m_log.timer().isActive());
}

TEST_F(JobLog, WhilePausedTheLoopStartsNoFetchAndFetchesOnceWhenThePauseEnds)
{
    m_log.runAutoRefresh();
    settle();
    ASSERT_EQ(sent(isTail), 1);
    m_log.setPaused(true);
    m_log.timer().setInterval(1);
    m_log.timer().start();
    QTest::qWait(30);
    EXPECT_EQ(sent(isTail), 1) << "the period ran out while paused";
    EXPECT_FALSE(m_log.timer().isActive());
    m_log.timer().setInterval(5000);
    m_log.setPaused(true);
    m_log.setPaused(false);
    settle();
    EXPECT_EQ(sent(isTail), 2) << "the fetch the loop owed runs once";
    EXPECT_TRUE(m_log.timer().isActive()) << "and the loop goes on";
    m_log.setPaused(true);
    m_log.setPaused(false);
    settle();
    EXPECT_EQ(sent(isTail), 2) << "a pause without a missed period owes nothing";
}

TEST_F(JobLog, ALookupThatEndsWhilePausedTailsOnlyWhenThePauseEnds)
{
    m_log.setPaused(true);
    m_log.runAutoRefresh();
    settle();
    EXPECT_EQ(sent(isTail), 0);
    EXPECT_EQ(m_log.content(), Content::loading);
    m_log.setPaused(false);
    settle();
    EXPECT_EQ(sent(isTail), 1);
    EXPECT_EQ(m_log.content(), Content::log);
}

TEST_F(JobLog, AfterStopNoCommandStartsAndALateAnswerIsDropped)
{
    m_log.runAutoRefresh();
    settle();
    const std::optional<QString> shown = m_log.logText();
    m_runner->hold(true);
    m_log.fetchLog();
    const qsizetype before = m_runner->calls().size();
    m_log.stop();
    file = QStringLiteral("late\n");
    m_runner->releaseOne();
    settle();
    EXPECT_EQ(m_log.logText(), shown);
    EXPECT_FALSE(m_log.timer().isActive());
    m_log.fetchLog();
    m_log.retry();
    m_log.runAutoRefresh();
    m_log.setPaused(true);
    m_log.setPaused(false);
    EXPECT_EQ(m_runner->calls().size(), before);
}

} // namespace
} // namespace kestrov
