// Commands over the runner's long-lived sessions, against the test lab's OpenSSH server: they answer
// as one-off children do, and a session that dies or hangs leaves neither a failed pass nor a process
// nor a folder behind on the server.
#include "ssh/SSHCommandRunner.h"

#include "Eventually.h"
#include "LabEnvironment.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "support/LabShell.h"
#include "support/RunnerTestSupport.h"
#include "text/ShellQuote.h"

#include <QProcess>
#include <QRandomGenerator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrov;

namespace {

using namespace std::chrono_literals;

// Shell words that walk up from the command's shell and set `top` to the topmost process whose
// command line holds a session's nonce (the loop's) and `nonce` to those words, or leave both empty
// when the command runs as a one-off child.
const QString findLoop
    = QStringLiteral("p=$$; top=; nonce=; while [ \"$p\" -gt 1 ]; do "
                     "a=$(ps -ww -o args= -p \"$p\" | grep -o 'kestrov-session [0-9a-f]\\{32\\}'); "
                     "[ -z \"$a\" ] || { top=$p; nonce=$a; }; p=$(ps -o ppid= -p \"$p\" | tr -d ' '); done; ");

const QString sessionProbe = findLoop + QStringLiteral("[ -n \"$top\" ] && echo session || echo child");

class OnLabSSHSession : public test::LabRunnerTest {
protected:
    CommandOutput run(const QString& command,
                      double timeout = 30,
                      const std::optional<QString>& input = std::nullopt,
                      const std::optional<QString>& passwordOverride = std::nullopt) const
    {
        return waitForResult(m_runner.runAsync(command, m_server, timeout, passwordOverride, input));
    }

    // Runs commands until one runs on a session, so that the next finds one idle.
    bool sessionIsIdle() const
    {
        return test::eventually([this] { return run(sessionProbe) == CommandOutput(QStringLiteral("session\n")); }, 30s,
                                200ms);
    }

    // Whether a process of the account whose command line matches `pattern` (pgrep -f) runs on the
    // server. (The lab's server is this machine, where the session's ssh names its loop as well.)
    bool runsOnServer(const QString& pattern) const
    {
        const CommandOutput found
            = run(QStringLiteral("pgrep -u ") + ShellQuote::quoted(m_server.user) + QStringLiteral(" -f ")
                  + ShellQuote::quoted(pattern) + QStringLiteral(" || true"));
        return !found || !found->trimmed().isEmpty();
    }
};

struct SameAnswerCase {
    const char* name;
    QString command;
    std::optional<QString> input;
};

// A password override always takes a one-off child, which gives the answer to compare with.
TEST_F(OnLabSSHSession, CommandsAnswerExactlyAsOneOffChildrenDo)
{
    const QList<SameAnswerCase> cases{
        {"text with line feeds", QStringLiteral("printf 'one\\n\\ntwo\\n\\n'"), std::nullopt},
        {"no output", QStringLiteral("true"), std::nullopt},
        {"binary output", QStringLiteral("printf 'a\\000b\\377c'"), std::nullopt},
        {"failure with its error text", QStringLiteral("echo out; printf 'went wrong\\n' >&2; exit 7"), std::nullopt},
        {"input", QStringLiteral("cat; echo"), QStringLiteral("h\u00e9llo\nworld")},
        {"input left unread", QStringLiteral("head -c 1"), QStringLiteral("abc")},
        {"no input", QStringLiteral("cat; echo end"), std::nullopt},
        {"the session's PATH", QStringLiteral("echo \"$PATH\"; command -v dd"), std::nullopt},
    };
    for (const SameAnswerCase& c : cases) {
        ASSERT_TRUE(sessionIsIdle()) << c.name;
        const CommandOutput onSession = run(c.command, 30, c.input);
        EXPECT_EQ(onSession, run(c.command, 30, c.input, QString())) << c.name;
    }
}

// The password reaches sudo, in the command that was given it, and no later command reads it.
TEST_F(OnLabSSHSession, InputReachesOnlyTheCommandItWasGivenTo)
{
    KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_PASSWORD_USER");
    KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
    m_server.user = user;
    m_server.identityFile.reset();
    m_server.password = password;
    ASSERT_TRUE(sessionIsIdle());
    EXPECT_EQ(run(QStringLiteral("sudo -S -p '' id -u"), 30, password + u'\n'), CommandOutput(QStringLiteral("0\n")));
    EXPECT_EQ(run(QStringLiteral("cat; echo end")), CommandOutput(QStringLiteral("end\n")));
}

// The loop killed under its command: that command fails as a one-off child whose connection broke,
// the next ones answer, a new session takes over, and nothing of the old one stays on the server.
TEST_F(OnLabSSHSession, ALoopKilledUnderACommandFailsOnlyThatCommand)
{
    ASSERT_TRUE(sessionIsIdle());
    const QString killed = QStringLiteral("/tmp/kestrov-killed-%1").arg(QRandomGenerator::global()->generate());
    const QString killer = findLoop
        + QStringLiteral("[ -n \"$top\" ] || exit 1; echo \"$nonce\" > %1; kill -9 \"$top\"; sleep 1; echo done")
              .arg(killed);
    const CommandOutput broken = run(killer);
    ASSERT_FALSE(broken) << broken->toStdString();
    ASSERT_EQ(description(broken.error()).toStdString(),
              description(RunnerError::ssh(SSHError::nonZeroExit(255, {}))).toStdString());

    EXPECT_EQ(run(QStringLiteral("echo next")), CommandOutput(QStringLiteral("next\n")));
    EXPECT_TRUE(sessionIsIdle()) << "no new session took over";
    const CommandOutput loop = run(QStringLiteral("cat ") + killed + QStringLiteral("; rm -f ") + killed);
    ASSERT_TRUE(loop && loop->startsWith(QStringLiteral("kestrov-session ")));
    // "[n]" keeps pgrep from finding the shell that runs it.
    const QString pattern = loop->trimmed().replace(QStringLiteral("session"), QStringLiteral("sessio[n]"));
    EXPECT_TRUE(test::eventually([&] { return !runsOnServer(pattern); }, 20s, 250ms))
        << "the killed session's processes stay on the server: " << pattern.toStdString() << " "
        << run(QStringLiteral("pgrep -a -u ") + m_server.user + QStringLiteral(" -f ") + ShellQuote::quoted(pattern))
               .value_or("none")
               .toStdString();
}

// What ssh's side of a session writes to its standard error while a command runs (here the loop's own
// error stream, then the loop killed) is that command's error text; what it wrote before the command is
// not; and a session waiting for commands keeps no file in the private folder.
TEST_F(OnLabSSHSession, AFailedCommandGetsTheErrorsWrittenUnderItAlone)
{
    ASSERT_TRUE(sessionIsIdle());
    EXPECT_THAT(m_folders.leftoverFiles(), ::testing::IsEmpty()) << "an idle session keeps a file";
    const QString earlier
        = findLoop + QStringLiteral("[ -n \"$top\" ] || exit 1; echo 'written before' >\"/proc/$top/fd/2\"; echo ok");
    ASSERT_EQ(run(earlier), CommandOutput(QStringLiteral("ok\n")));
    const QString killer = findLoop
        + QStringLiteral("[ -n \"$top\" ] || exit 1; echo 'the loop went away' >\"/proc/$top/fd/2\"; "
                         "kill -9 \"$top\"; sleep 1; echo done");
    const CommandOutput broken = run(killer);
    ASSERT_FALSE(broken) << broken->toStdString();
    EXPECT_EQ(broken.error(), RunnerError::ssh(SSHError::nonZeroExit(255, QStringLiteral("the loop went away\n"))))
        << description(broken.error()).toStdString();
}

// A command that outlives its time-out on a session ends the session's child and, on the server,
// the command; the next command answers.
TEST_F(OnLabSSHSession, ATimedOutCommandIsGoneFromTheServerSoonAfter)
{
    const QString sleeper = QStringLiteral("sleep %1.%2")
                                .arg(3000 + QRandomGenerator::global()->bounded(1000))
                                .arg(QRandomGenerator::global()->bounded(1000000));
    ASSERT_TRUE(sessionIsIdle());
    EXPECT_EQ(run(sleeper + QStringLiteral("; echo never"), 2),
              CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout()))));
    EXPECT_TRUE(test::eventually([&] { return !runsOnServer(QStringLiteral("^") + sleeper + u'$'); }, 20s, 250ms))
        << "\"" << sleeper.toStdString() << "\" still runs on the server";
    EXPECT_EQ(run(QStringLiteral("echo next")), CommandOutput(QStringLiteral("next\n")));
}

// A session whose master has gone ends with it; the next command opens a new master as a one-off
// child and answers.
TEST_F(OnLabSSHSession, CommandsAnswerOnceTheMasterIsGone)
{
    ASSERT_TRUE(sessionIsIdle());
    m_folders.endControlMasters();
    ASSERT_TRUE(test::eventually([this] { return m_folders.controlSockets().isEmpty(); }, 10s, 50ms));
    EXPECT_EQ(run(QStringLiteral("echo again")), CommandOutput(QStringLiteral("again\n")));
    EXPECT_TRUE(sessionIsIdle());
}

// Shell words that set `f` to the folder on the server where the session's loop (pid `top`, from
// findLoop) keeps a command's output, found through the loop's descendants that write the output
// files, or leave it empty.
const QString findFolder
    = QStringLiteral("f=; l=\"$top\"; while [ -n \"$l\" ] && [ -z \"$f\" ]; do n=; for c in $l; do "
                     "o=$(readlink \"/proc/$c/fd/1\"); case $o in */o) f=${o%/o} ;; esac; "
                     "n=\"$n $(pgrep -P \"$c\" | tr '\\n' ' ')\"; done; l=$n; done; ");

struct SessionEndCase {
    const char* name;
    QString ending; // shell words run on the session once `top` holds the loop's pid
    double timeout;
};

class OnLabSessionEnd : public OnLabSSHSession, public ::testing::WithParamInterface<SessionEndCase> { };

// However a signal ends the loop, also SIGPIPE from a connection that has gone, and also while a
// command runs, its folder in the server's temporary folder goes with it.
TEST_P(OnLabSessionEnd, LeavesNoFolderInTheServersTemporaryFolder)
{
    ASSERT_TRUE(sessionIsIdle());
    const QString note = QStringLiteral("/tmp/kestrov-session-folder-%1").arg(QRandomGenerator::global()->generate());
    [[maybe_unused]] const CommandOutput ended = run(
        findLoop + findFolder + QStringLiteral("echo \"$f\" > %1; ").arg(note) + GetParam().ending, GetParam().timeout);
    const CommandOutput folder = run(QStringLiteral("cat ") + note + QStringLiteral("; rm -f ") + note);
    ASSERT_TRUE(folder && folder->startsWith(u'/')) << folder.value_or(QStringLiteral("(failed)")).toStdString();
    const QString path = folder->trimmed();
    EXPECT_TRUE(test::eventually(
        [&] {
            return run(QStringLiteral("[ -e ") + ShellQuote::quoted(path)
                       + QStringLiteral(" ] && echo left || echo gone"))
                == CommandOutput(QStringLiteral("gone\n"));
        },
        20s, 250ms))
        << path.toStdString() << " stays on the server";
}

// The session's own ssh killed on this side, as when the program crashes while its master stays up:
// the master closes the channel, and the loop, idle again once its command has ended, goes with its
// folder. (The lab's server is this machine, so the test finds the session's ssh by the loop's nonce.)
TEST_F(OnLabSSHSession, AKilledClientLeavesNoFolderInTheServersTemporaryFolder)
{
    ASSERT_TRUE(sessionIsIdle());
    const CommandOutput found = run(findLoop + findFolder + QStringLiteral("echo \"$nonce\"; echo \"$f\""));
    ASSERT_TRUE(found) << description(found.error()).toStdString();
    const QStringList lines = found->split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << found->toStdString();
    ASSERT_TRUE(lines[0].startsWith(QStringLiteral("kestrov-session ")) && lines[1].startsWith(u'/'))
        << found->toStdString();

    QProcess killer;
    killer.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("for p in $(pgrep -u \"$(id -u)\" -f \"$0\"); do "
                                 "[ \"$(ps -o comm= -p \"$p\")\" != ssh ] || kill -9 \"$p\"; done"),
                  lines[0]});
    ASSERT_TRUE(killer.waitForFinished(10000));

    const QString path = lines[1];
    EXPECT_TRUE(test::eventually(
        [&] {
            return run(QStringLiteral("[ -e ") + ShellQuote::quoted(path)
                       + QStringLiteral(" ] && echo left || echo gone"))
                == CommandOutput(QStringLiteral("gone\n"));
        },
        20s, 250ms))
        << path.toStdString() << " stays on the server";
}

INSTANTIATE_TEST_SUITE_P(
    OnLabCases,
    OnLabSessionEnd,
    ::testing::Values(SessionEndCase{"sigpipe", QStringLiteral("kill -s PIPE \"$top\"; sleep 1"), 30},
                      SessionEndCase{"sighup", QStringLiteral("kill -s HUP \"$top\"; sleep 1"), 30},
                      SessionEndCase{"sigterm", QStringLiteral("kill -s TERM \"$top\"; sleep 1"), 30},
                      SessionEndCase{"timeout", QStringLiteral("sleep 40"), 8}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
