// The server's side of a command's time-out, run here by bash as sshd runs it for a bash account: the
// command arrives unchanged on standard input ahead of its own input, and a command that outlives its
// time is ended with everything it started.
#include "ssh/RemoteTimeLimit.h"

#include "TestFiles.h"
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
    QString errors;
    int exitCode = -1;
    qint64 milliseconds = 0;
};

// The command as ssh hands it over, run as sshd runs it for an account whose shell is bash:
// "$SHELL -c <command line>" with what ssh sends on standard input, and the given PATH.
ShellRun runLimited(const QString& command,
                    double timeout,
                    const QString& path,
                    const std::optional<QString>& input = std::nullopt)
{
    const RemoteTimeLimit::RemoteCommand remote = RemoteTimeLimit::limited(command, timeout, input);
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
    environment.insert(QStringLiteral("PATH"), path);
    shell.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), remote.commandLine});
    shell.write(remote.input);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    return {QString::fromUtf8(shell.readAllStandardOutput()), QString::fromUtf8(shell.readAllStandardError()),
            shell.exitCode(), clock.elapsed()};
}

const QString systemPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");

// A folder for PATH holding only the named tools of /usr/bin.
bool linkTools(const QTemporaryDir& folder, std::initializer_list<const char*> tools)
{
    for (const char* tool : tools) {
        if (!QFile::link(QStringLiteral("/usr/bin/") + QLatin1String(tool), folder.filePath(QLatin1String(tool))))
            return false;
    }
    return true;
}

// A bare session PATH (the reader's own tools are then taken from /usr/bin) stays the command's.
TEST(RemoteTimeLimit, TheCommandAndItsInputArriveUnchangedWithAFullAndABarePath)
{
    QTemporaryDir bare;
    ASSERT_TRUE(bare.isValid());
    ASSERT_TRUE(linkTools(bare, {"cat", "printf"}));
    // Trailing line feeds, quotes, a shell variable and text that is not ASCII.
    const QString command = QStringLiteral("printf '%s|' \"it's\" '$HOME' \"$0\" 'ü' \"$PATH\"; cat; exit 3\n\n");
    for (const QString& path : {systemPath, bare.path()}) {
        const ShellRun result = runLimited(command, 20, path, QStringLiteral("sudo-password\nmore ü"));
        EXPECT_EQ(result.output, QStringLiteral("it's|$HOME|/bin/bash|ü|%1|sudo-password\nmore ü").arg(path))
            << result.errors.toStdString();
        EXPECT_EQ(result.exitCode, 3) << path.toStdString();
    }
    const ShellRun empty = runLimited(QString(), 20, systemPath);
    EXPECT_EQ(empty.exitCode, 0) << empty.errors.toStdString();
    EXPECT_EQ(empty.output, QString());
}

// The command line stays a few hundred bytes whatever the command: one of 120 KiB of quotes, which
// any quoting for the account's shell would have grown past the system's 128 KiB limit on one
// argument, runs as it is.
TEST(RemoteTimeLimit, ALongQuoteHeavyCommandRunsWithoutGrowing)
{
    const QString quotes = QString(u'\'').repeated(30 * 1024);
    const QString command = QStringLiteral("printf '%s' ") + QStringLiteral("\"").append(quotes).append(u'"')
        + QStringLiteral(" | wc -c; printf '%s' '") + QString(u'x').repeated(90 * 1024) + QStringLiteral("' | wc -c");
    ASSERT_GT(command.size(), 120 * 1024);
    EXPECT_LT(RemoteTimeLimit::limited(command, 20, std::nullopt).commandLine.size(), 512);
    const ShellRun result = runLimited(command, 20, systemPath);
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(result.output.simplified(), QStringLiteral("%1 %2").arg(30 * 1024).arg(90 * 1024));
}

// A server whose dd cannot read the command exactly fails the command, rather than running nothing
// and answering with an empty success.
TEST(RemoteTimeLimit, ACommandThatCannotBeReadFailsWithoutRunning)
{
    QTemporaryDir bare;
    ASSERT_TRUE(bare.isValid());
    ASSERT_TRUE(linkTools(bare, {"printf", "touch"}));
    // A dd found before the system's, which fails as one without "fullblock" would.
    ASSERT_TRUE(kestrov::test::writeFile(bare.filePath(QStringLiteral("dd")), "#!/bin/sh\nexit 1\n"));
    ASSERT_TRUE(QFile::setPermissions(bare.filePath(QStringLiteral("dd")), QFile::ReadOwner | QFile::ExeOwner));
    const QString marker = bare.filePath(QStringLiteral("ran"));
    const ShellRun result = runLimited(QStringLiteral("touch '%1'").arg(marker), 20, bare.path());
    EXPECT_EQ(result.exitCode, 125);
    EXPECT_TRUE(result.errors.contains(QStringLiteral("The command could not be read on the server.")))
        << result.errors.toStdString();
    EXPECT_FALSE(QFile::exists(marker));
}

// What outlives the time: the command and a child it left running in the background.
TEST(RemoteTimeLimit, EndsTheCommandAndItsChildrenWhenTheTimeIsUp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    const ShellRun result
        = runLimited(QStringLiteral("sleep 300 & echo $! > '%1'; sleep 300").arg(pidFile), 0.5, systemPath);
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

// Root's limit, run here by the account itself: the rest of the line runs under it, with a full or a
// bare PATH.
TEST(RemoteTimeLimit, RootWordsRunTheRestOfTheLineUnderTheLimit)
{
    QTemporaryDir bare;
    ASSERT_TRUE(bare.isValid());
    ASSERT_TRUE(linkTools(bare, {"printf", "sleep"}));
    const auto run = [](const QString& line, const QString& path) {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), path);
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), line});
        shell.waitForFinished(60000);
        return std::pair{shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput())};
    };
    const QString rest = QStringLiteral(" /bin/bash -c 'printf \"%s|\" \"$0\" \"$1\"; sleep \"$1\"' 'it'\\''s' ");
    EXPECT_EQ(run(RemoteTimeLimit::rootWords(20) + rest + u'0', systemPath), std::pair(0, QStringLiteral("it's|0|")));
    EXPECT_EQ(run(RemoteTimeLimit::rootWords(20) + rest + u'0', bare.path()), std::pair(0, QStringLiteral("it's|0|")));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(RemoteTimeLimit::rootWords(0.5) + rest + QStringLiteral("300"), systemPath),
              std::pair(124, QStringLiteral("it's|300|")));
    EXPECT_LT(clock.elapsed(), 20000);
}

} // namespace
