// Commands over the runner's long-lived sessions with the stand-in ssh (tests/data/fake-ssh), which
// runs the session's loop on this machine as a server would, or a stand-in server of a test's own in
// its place. The real ssh and server are in OnLabSSHSessionTest.cpp.
#include "ssh/SSHCommandRunner.h"

#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHSessionPool.h"
#include "support/RunnerTestSupport.h"

#include <QDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::FakeSSHRecord;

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
    // said it is ready.
    bool startSession() const
    {
        if (!run(QStringLiteral("true")))
            return false;
        const bool started = test::eventually(
            [this] {
                const QStringList arguments = FakeSSHRecord::read(m_recordPath).arguments;
                return !arguments.isEmpty() && arguments.last().contains(QStringLiteral("kestrov-session"));
            },
            10s, 20ms);
        // The ready line is read on the runner's thread.
        QThread::msleep(300);
        return started;
    }

    test::RunnerFolders m_folders;
    const QString m_recordPath = m_folders.home() + QStringLiteral("/record");
    test::ScopedEnvironmentVariable m_recordVariable{"KESTROV_FAKE_SSH_RECORD", m_recordPath.toUtf8()};
    ServerConfig m_server = test::exampleServer();
    SSHCommandRunner m_runner{KeychainPasswordStore(std::make_shared<InMemorySecretStore>()), test::fakeSSH()};
};

// A server that reads the request and runs the command, and whose connection then breaks before its
// acknowledgement comes back: the command ran once, so it fails as a broken connection and never runs
// again as a one-off child.
TEST_F(SSHRunnerSession, ACommandWhoseAcknowledgementIsLostFailsAndNeverRunsTwice)
{
    const test::ScopedEnvironmentVariable server(
        "KESTROV_FAKE_SSH_EXEC",
        "case \"$1\" in *kestrov-session*) ;; *) exec /bin/sh -c \"$1\" ;; esac; "
        "printf 'kestrov-session %s\\n' \"$(printf '%s' \"$1\" | grep -o 'kestrov-session [0-9a-f]*' | head -n 1 "
        "| cut -d ' ' -f 2)\"; "
        "read -r n c i s; x=$(dd bs=\"$c\" count=1 iflag=fullblock 2>/dev/null); sh -c \"$x\" >/dev/null 2>&1; "
        "exit 0");
    ASSERT_TRUE(startSession());
    const QString counter = m_folders.home() + QStringLiteral("/appended");

    const CommandOutput output = run(QStringLiteral("echo once >> ") + counter);

    EXPECT_EQ(test::readAll(counter), QByteArray("once\n")) << "the command ran more than once";
    ASSERT_FALSE(output) << output->toStdString();
    ASSERT_TRUE(output.error().isSSH(SSHError::Kind::nonZeroExit)) << description(output.error()).toStdString();
    EXPECT_EQ(output.error().sshError->status, 255);
}

} // namespace
