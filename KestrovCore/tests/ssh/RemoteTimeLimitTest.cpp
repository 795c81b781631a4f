// The server's side of a command's time-out, run here by bash as sshd runs it for a bash account: the
// command itself is unchanged by the wrapping, and a command that outlives its time is ended with
// everything it started.
#include "ssh/RemoteTimeLimit.h"

#include "support/RunnerTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrov;

namespace {

struct SecondsCase {
    double timeout;
    qint64 remote;
};

TEST(RemoteTimeLimit, GrantsOneSecondMoreThanTheTimeOutRoundedUp)
{
    const qint64 longest = 999'999'999;
    for (const SecondsCase& c : {SecondsCase{12, 13}, SecondsCase{0.2, 2}, SecondsCase{4.5, 6}, SecondsCase{0, 1},
                                 SecondsCase{-3, 1}, SecondsCase{std::nan(""), 1}, SecondsCase{1e300, longest},
                                 SecondsCase{std::numeric_limits<double>::infinity(), longest}})
        EXPECT_EQ(RemoteTimeLimit::remoteSeconds(c.timeout), c.remote) << c.timeout;
}

struct ShellRun {
    QString output;
    int exitCode = -1;
    qint64 milliseconds = 0;
};

// The wrapped command as sshd runs it for an account whose shell is bash: "$SHELL -c <line>", with the
// given PATH.
ShellRun runWrapped(const QString& command, double timeout, const QString& path, const QByteArray& input = {})
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
    environment.insert(QStringLiteral("PATH"), path);
    shell.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), RemoteTimeLimit::wrapped(command, timeout)});
    shell.write(input);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    return {QString::fromUtf8(shell.readAllStandardOutput()), shell.exitCode(), clock.elapsed()};
}

const QString systemPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");

TEST(RemoteTimeLimit, TheCommandRunsUnchangedWithAndWithoutTimeoutOnThePath)
{
    QTemporaryDir bare;
    ASSERT_TRUE(bare.isValid());
    // Only what the command below needs: a server whose PATH lacks timeout, and sh as well.
    for (const char* tool : {"cat", "printf"})
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/") + QLatin1String(tool), bare.filePath(QLatin1String(tool))));
    const QString command = QStringLiteral("printf '%s|' \"it's\" '$HOME' \"$0\"; cat; exit 3");
    for (const QString& path : {systemPath, bare.path()}) {
        const ShellRun result = runWrapped(command, 20, path, "input\n");
        EXPECT_EQ(result.output, QStringLiteral("it's|$HOME|/bin/bash|input\n")) << path.toStdString();
        EXPECT_EQ(result.exitCode, 3) << path.toStdString();
    }
}

// What outlives the time: the command and a child it left running in the background.
TEST(RemoteTimeLimit, EndsTheCommandAndItsChildrenWhenTheTimeIsUp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    const ShellRun result
        = runWrapped(QStringLiteral("sleep 300 & echo $! > '%1'; sleep 300").arg(pidFile), 0.5, systemPath);
    EXPECT_EQ(result.exitCode, 124) << "timeout's status for a command it ended";
    EXPECT_LT(result.milliseconds, 20000);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString child = QString::fromUtf8(file.readAll()).trimmed();
    ASSERT_FALSE(child.isEmpty());
    QElapsedTimer clock;
    clock.start();
    while (!kestrov::test::processGone(child) && clock.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_TRUE(kestrov::test::processGone(child)) << "the background sleep outlived the time";
}

} // namespace
