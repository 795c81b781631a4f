// Commands over the runner's long-lived sessions with the stand-in ssh (tests/data/fake-ssh), which
// runs the session's loop on this machine as a server would, or a stand-in server of a test's own in
// its place. The real ssh and server are in OnLabSSHSessionTest.cpp.
#include "ssh/SSHCommandRunner.h"

#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHSessionPool.h"
#include "ssh/SessionFraming.h"
#include "support/RunnerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrov;

namespace {

using namespace std::chrono_literals;

// The stand-in ssh with a file where the server's control socket would be, so that the runner
// starts sessions beside its one-off children.
class SSHRunnerSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folders.isValid());
        ASSERT_TRUE(QDir().mkpath(SSHCommandRunner::controlDirectory()));
        ASSERT_TRUE(test::writeFile(SSHSessionPool::controlSocket(m_server, SSHCommandRunner::controlDirectory()), ""));
    }

    void TearDown() override
    {
        EXPECT_THAT(m_folders.leftoverFiles(), ::testing::IsEmpty()) << "the runner left temporary files";
    }

    CommandOutput run(const QString& command, const std::optional<QString>& input = std::nullopt) const
    {
        return waitForResult(m_runner.runAsync(command, m_server, 20, std::nullopt, input));
    }

    // Runs a first command, as a one-off child, and waits until the session started beside it has
    // said it is ready. The stand-in ssh runs `server` (sh words, the remote command line in $1) for
    // the session and every later child.
    bool startSession(const QByteArray& server = "exec /bin/sh -c \"$1\"")
    {
        const QString ready = m_folders.home() + QStringLiteral("/session-started");
        m_serverBehaviour.emplace("KESTROV_FAKE_SSH_EXEC",
                                  "case \"$1\" in *kestrov-session*) : > '" + ready.toUtf8() + "' ;; esac; " + server);
        if (!run(QStringLiteral("true")))
            return false;
        const bool started = test::eventually([&] { return QFileInfo::exists(ready); }, 10s, 20ms);
        // The ready line is read on the runner's thread.
        QThread::msleep(300);
        return started;
    }

    test::RunnerFolders m_folders;
    std::optional<test::ScopedEnvironmentVariable> m_serverBehaviour;
    const QString m_recordPath = m_folders.home() + QStringLiteral("/record");
    test::ScopedEnvironmentVariable m_recordVariable{"KESTROV_FAKE_SSH_RECORD", m_recordPath.toUtf8()};
    ServerConfig m_server = test::exampleServer();
    SSHCommandRunner m_runner{KeychainPasswordStore(std::make_shared<InMemorySecretStore>()), test::fakeSSH()};
};

// A server that takes the loop, reads the request and runs the command, and whose connection then
// breaks before its acknowledgement comes back: the command ran once, so it fails as a broken
// connection and never runs again as a one-off child.
TEST_F(SSHRunnerSession, ACommandWhoseAcknowledgementIsLostFailsAndNeverRunsTwice)
{
    ASSERT_TRUE(startSession(
        "case \"$1\" in *kestrov-session*) ;; *) exec /bin/sh -c \"$1\" ;; esac; "
        "printf 'kestrov-session %s\\n' \"$(printf '%s' \"$1\" | grep -o 'kestrov-session [0-9a-f]*' | head -n 1 "
        "| cut -d ' ' -f 2)\"; "
        "b=$(printf '%s' \"$1\" | grep -o 'bs=[0-9]*' | head -n 1 | cut -d = -f 2); "
        "dd bs=\"$b\" count=1 iflag=fullblock >/dev/null 2>&1; "
        "read -r n c i s; x=$(dd bs=\"$c\" count=1 iflag=fullblock 2>/dev/null); sh -c \"$x\" >/dev/null 2>&1; "
        "exit 0"));
    const QString counter = m_folders.home() + QStringLiteral("/appended");

    const CommandOutput output = run(QStringLiteral("echo once >> ") + counter);

    EXPECT_EQ(test::readAll(counter), QByteArray("once\n")) << "the command ran more than once";
    ASSERT_FALSE(output) << output->toStdString();
    ASSERT_TRUE(output.error().isSSH(SSHError::Kind::nonZeroExit)) << description(output.error()).toStdString();
    EXPECT_EQ(output.error().sshError->status, 255);
}

// A server whose temporary folder is nearly full (here: no file of the session may grow past 512
// bytes): a command whose output the loop cannot keep fails with a clear error rather than answering
// with cut output, and the session still answers the next command.
TEST_F(SSHRunnerSession, ACommandWhoseOutputTheServerCannotKeepFailsClearly)
{
    ASSERT_TRUE(startSession("ulimit -f 1; exec /bin/sh -c \"$1\""));

    const CommandOutput output = run(QStringLiteral("head -c 4096 /dev/zero | tr '\\0' x"));

    ASSERT_FALSE(output) << "answered " << output->size() << " bytes";
    EXPECT_EQ(output.error(), RunnerError::ssh(SSHError::nonZeroExit(125, SessionFraming::storageFullMessage())));
    EXPECT_EQ(run(QStringLiteral("printf small")), CommandOutput(QStringLiteral("small")));
}

// The programs the loop runs on the server show their arguments to every account: none of them
// carries the size of a command's input, such as a sudo password and its line feed.
TEST_F(SSHRunnerSession, NoProgramOnTheServerShowsTheInputsSize)
{
    const QString log = m_folders.home() + QStringLiteral("/arguments");
    const QString tools = m_folders.home() + QStringLiteral("/tools");
    ASSERT_TRUE(QDir().mkpath(tools));
    for (const char* name : {"dd", "head", "base64"}) {
        const QString real = QStandardPaths::findExecutable(QString::fromLatin1(name));
        ASSERT_FALSE(real.isEmpty()) << name;
        const QString wrapper = tools + u'/' + QString::fromLatin1(name);
        ASSERT_TRUE(test::writeFile(wrapper,
                                    "#!/bin/sh\necho \"" + QByteArray(name) + " $*\" >> '" + log.toUtf8() + "'\nexec '"
                                        + real.toUtf8() + "' \"$@\"\n"));
        ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const test::ScopedEnvironmentVariable path("PATH", tools.toUtf8() + ':' + qgetenv("PATH"));
    ASSERT_TRUE(startSession());
    const QString password = QStringLiteral("a sudo password of 36 characters....");
    ASSERT_EQ(password.size(), 36);

    EXPECT_EQ(run(QStringLiteral("cat >/dev/null; echo ok"), password + u'\n'), CommandOutput(QStringLiteral("ok\n")));

    const QString arguments = QString::fromUtf8(test::readAll(log));
    EXPECT_TRUE(arguments.contains(QStringLiteral("dd bs=23 ")))
        << "the command's own size (23 bytes) is no secret: " << arguments.toStdString();
    EXPECT_FALSE(arguments.contains(QRegularExpression(QStringLiteral("(^|\\D)37(\\D|$)")))) << arguments.toStdString();
}

} // namespace
