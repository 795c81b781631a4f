#include "QtPrinting.h"

#include "TestFiles.h"
#include "launcher/RealProcessLauncher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <signal.h>

using namespace kestrov;

namespace {

const QString shell = QStringLiteral("/bin/sh");

ProcessLaunchOutcome sh(const QString& script, double timeout = 10, const QStringList& extra = {})
{
    return RealProcessLauncher().run(shell, QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + extra,
                                     timeout);
}

// Alive and not a zombie waiting for a parent that will never reap it.
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 2, 1) != "Z";
}

QList<qint64> pidsIn(const QString& path)
{
    QList<qint64> out;
    for (const QByteArray& word : test::readAll(path).split('\n')) {
        if (!word.trimmed().isEmpty())
            out.append(word.trimmed().toLongLong());
    }
    return out;
}

// Every process the file names has ended, given a moment to be reaped.
bool allEnded(const QString& pidFile)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        bool any = false;
        for (qint64 pid : pidsIn(pidFile))
            any = any || isRunning(pid);
        if (!any)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(RealProcessLauncher, NothingAtThePathStartsNothing)
{
    const QString path = QStringLiteral("/nonexistent/kestrov-tool");
    const auto outcome = RealProcessLauncher().run(path, {}, 5);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), ProcessLauncherError::executableMissing(path));
    EXPECT_EQ(description(outcome.error()), u"Executable not found: /nonexistent/kestrov-tool");
}

TEST(RealProcessLauncher, AFolderCannotBeStarted)
{
    QTemporaryDir dir;
    const auto outcome = RealProcessLauncher().run(dir.path(), {}, 5);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().kind, ProcessLauncherError::Kind::platform);
    EXPECT_FALSE(description(outcome.error()).isEmpty());
}

TEST(RealProcessLauncher, AFailingChildIsAResult)
{
    const auto outcome = sh(QStringLiteral("printf 'out\\n'; printf 'broken pipe\\n' >&2; exit 3"));
    ASSERT_TRUE(outcome) << description(outcome.error()).toStdString();
    EXPECT_EQ(*outcome, (ProcessLaunchResult{3, QStringLiteral("out\n"), QStringLiteral("broken pipe\n")}));
}

TEST(RealProcessLauncher, SilentChildGivesEmptyTexts)
{
    EXPECT_EQ(sh(QStringLiteral("true")), (ProcessLaunchResult{0, QString(), QString()}));
    EXPECT_EQ(sh(QStringLiteral("kill -9 $$"))->exitCode, 9);
}

TEST(RealProcessLauncher, ArgumentsReachTheChildUnchanged)
{
    const QStringList arguments{QStringLiteral("two words"), QStringLiteral("it's \"quoted\""), QStringLiteral("$HOME"),
                                QString(), QStringLiteral("*")};
    const auto outcome = sh(QStringLiteral("for a; do printf '[%s]\\n' \"$a\"; done"), 10, arguments);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->standardOutput, u"[two words]\n[it's \"quoted\"]\n[$HOME]\n[]\n[*]\n");
}

TEST(RealProcessLauncher, AMegabyteOnEachStreamComesBackWhole)
{
    const auto outcome = sh(QStringLiteral("head -c 1048576 /dev/zero | tr '\\0' a; head -c 1048576 /dev/zero | "
                                           "tr '\\0' b >&2"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->standardOutput, QString(1048576, u'a'));
    EXPECT_EQ(outcome->standardError, QString(1048576, u'b'));
}

// One bad byte in a long log must not blank the rest of it.
TEST(RealProcessLauncher, UndecodableBytesBecomeReplacementCharacters)
{
    const auto outcome = sh(QStringLiteral("printf 'caf\\303\\251 \\377 ok\\n'"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->standardOutput, QStringLiteral("café \uFFFD ok\n"));
}

struct TimeoutCase {
    const char* name;
    const char* script; // records the pids to check in the file "$1"
};

class RealProcessLauncherTimeout : public ::testing::TestWithParam<TimeoutCase> { };

// The call answers within its time-out and the grace, and nothing of the child stays behind: not a
// child that ignores SIGTERM, nor a background process that still holds the output pipe.
TEST_P(RealProcessLauncherTimeout, EndsTheChildAndWhatItStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pids = dir.filePath(QStringLiteral("pids"));
    constexpr double timeout = 1.0;
    QElapsedTimer clock;
    clock.start();
    const auto outcome = sh(QString::fromUtf8(GetParam().script), timeout, {pids});
    const qint64 elapsed = clock.elapsed();

    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), ProcessLauncherError::timeout());
    EXPECT_EQ(description(outcome.error()), u"Process timed out.");
    EXPECT_GE(elapsed, 1000);
    EXPECT_LT(elapsed, 4000);
    EXPECT_FALSE(pidsIn(pids).isEmpty());
    EXPECT_TRUE(allEnded(pids)) << test::readAll(pids).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RealProcessLauncherTimeout,
                         ::testing::Values(TimeoutCase{"Sleeper", "echo $$ >\"$1\"; exec sleep 30"},
                                           TimeoutCase{"IgnoresTerm",
                                                       "trap '' TERM; echo $$ >\"$1\"; sleep 30 & echo $! >>\"$1\"; "
                                                       "while :; do wait; done"},
                                           TimeoutCase{"GrandchildHoldsThePipe",
                                                       "sleep 30 & echo $! >\"$1\"; echo $$ >>\"$1\"; sleep 30"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A child that has ended answers at once, even while a process it left behind holds its output pipe.
TEST(RealProcessLauncher, AnEndedChildAnswersWhateverHoldsItsPipe)
{
    QTemporaryDir dir;
    const QString pids = dir.filePath(QStringLiteral("pids"));
    QElapsedTimer clock;
    clock.start();
    const auto outcome = sh(QStringLiteral("sleep 30 & echo $! >\"$1\"; echo started"), 20, {pids});
    const qint64 elapsed = clock.elapsed();
    for (qint64 pid : pidsIn(pids))
        ::kill(static_cast<pid_t>(pid), SIGKILL);

    ASSERT_TRUE(outcome) << description(outcome.error()).toStdString();
    EXPECT_EQ(outcome->standardOutput, u"started\n");
    EXPECT_LT(elapsed, 3000);
}

TEST(RealProcessLauncher, ManyChildrenAtOnceAllAnswer)
{
    const RealProcessLauncher launcher;
    QList<QFuture<ProcessLaunchOutcome>> futures;
    for (int i = 0; i < 40; ++i)
        futures.append(
            launcher.runAsync(shell, {QStringLiteral("-c"), QStringLiteral("sleep 0.2; echo %1").arg(i)}, 30));
    for (int i = 0; i < futures.size(); ++i) {
        const ProcessLaunchOutcome outcome = futures[i].result();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->standardOutput, QString::number(i) + u'\n');
    }
}

} // namespace
