// The terminal's argument list and environment as the terminal screen uses them: /usr/bin/ssh on a
// pseudo-terminal against the lab's password account, signing in through the askpass script.
#include "ssh/TerminalSSHSession.h"

#include "LabEnvironment.h"
#include "support/RunnerTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrov;
using kestrov::test::RunnerFolders;
using ::testing::IsEmpty;

namespace {

using namespace std::chrono_literals;

// A program on a pseudo-terminal of its own, as a terminal view runs it: what it writes is collected,
// what the test types goes to its input. Killed and reaped at the end when still running.
class PtyProgram {
public:
    PtyProgram(const QString& program, const QStringList& arguments, const QStringList& environment)
    {
        // Everything the child needs is built before the fork: only exec follows it.
        std::vector<QByteArray> argumentBytes{QFile::encodeName(program)};
        for (const QString& argument : arguments)
            argumentBytes.push_back(argument.toUtf8());
        std::vector<QByteArray> environmentBytes;
        for (const QString& entry : environment)
            environmentBytes.push_back(entry.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& bytes : argumentBytes)
            argv.push_back(bytes.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (QByteArray& bytes : environmentBytes)
            envp.push_back(bytes.data());
        envp.push_back(nullptr);

        winsize size{};
        size.ws_row = 24;
        size.ws_col = 100;
        m_pid = ::forkpty(&m_master, nullptr, nullptr, &size);
        if (m_pid == 0) {
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }

    ~PtyProgram()
    {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }

    bool isValid() const { return m_pid > 0 && m_master >= 0; }
    const QByteArray& output() const { return m_output; }

    void type(const QByteArray& keys) const
    {
        if (::write(m_master, keys.constData(), static_cast<size_t>(keys.size())) != keys.size())
            ADD_FAILURE() << "could not type on the terminal";
    }

    // Collects what the program wrote within `wait`: the number of bytes, 0 when nothing came, -1
    // once the program's side of the terminal is closed.
    qsizetype read(std::chrono::milliseconds wait)
    {
        pollfd fd{m_master, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(wait.count()));
        if (ready == 0 || (ready < 0 && errno == EINTR))
            return 0;
        if (ready < 0)
            return -1;
        char buffer[4096];
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count < 0)
            return errno == EINTR || errno == EAGAIN ? 0 : -1;
        if (count == 0)
            return -1;
        m_output.append(buffer, count);
        return count;
    }

    // The exit code once the program has ended within `limit`, its output read to the end; none when
    // it did not end or was killed.
    std::optional<int> exitCode(std::chrono::milliseconds limit)
    {
        const QDeadlineTimer deadline(limit);
        while (!m_status && !deadline.hasExpired()) {
            if (read(100ms) < 0)
                QThread::msleep(20);
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
        }
        while (read(50ms) > 0) { }
        if (!m_status || !WIFEXITED(*m_status))
            return std::nullopt;
        return WEXITSTATUS(*m_status);
    }

private:
    pid_t m_pid = -1;
    int m_master = -1;
    QByteArray m_output;
    std::optional<int> m_status;
};

class OnLabTerminalSSHSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
        KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
        KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_PASSWORD_USER");
        KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
        KESTROV_LAB_VALUE_OR_SKIP(sshdLog, "KESTROV_LAB_SSHD_LOG");
        ASSERT_TRUE(m_folders.isValid());
        m_sshdLog = sshdLog;
        m_server.name = QStringLiteral("kestrov-lab");
        m_server.host = host;
        m_server.port = port.toLongLong();
        m_server.user = user;
        m_password = password;
    }

    void TearDown() override
    {
        if (!m_script.isEmpty()) {
            EXPECT_TRUE(QFile::remove(m_script));
        }
        EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty()) << "an askpass script was left behind";
    }

    // What the terminal screen gives ssh: the program's environment (without an agent, so only the
    // password can sign in) for an xterm with true colour, and the askpass entries.
    QStringList sessionEnvironment(const QString& script, const QString& password) const
    {
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
        base.remove(QStringLiteral("SSH_AUTH_SOCK"));
        base.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
        base.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
        return TerminalSSHSession::environment(base.toStringList(), script, password);
    }

    // Prepares as the terminal screen does and starts ssh on a terminal, signing in with `password`.
    // The test removes the askpass script afterwards.
    std::unique_ptr<PtyProgram> startSession(const QString& password)
    {
        const auto prepared = TerminalSSHSession::prepareControlDirectory();
        EXPECT_TRUE(prepared) << prepared.error().toStdString();
        const auto script = TerminalSSHSession::makeAskpassScript();
        EXPECT_TRUE(script) << script.error().toStdString();
        const auto arguments = TerminalSSHSession::makeArguments(m_server);
        EXPECT_TRUE(arguments) << arguments.error().toStdString();
        if (!prepared || !script || !arguments)
            return nullptr;
        m_script = *script;
        return std::make_unique<PtyProgram>(QStringLiteral("/usr/bin/ssh"), *arguments,
                                            sessionEnvironment(*script, password));
    }

    QStringList controlSockets() const
    {
        return QDir(TerminalSSHSession::controlDirectory()).entryList(QDir::System | QDir::NoDotAndDotDot);
    }

    RunnerFolders m_folders;
    ServerConfig m_server;
    QString m_password;
    QString m_sshdLog;
    QString m_script;
};

TEST_F(OnLabTerminalSSHSession, ReachesTheRemoteShellWithTheAskpassPassword)
{
    const auto session = startSession(m_password);
    ASSERT_TRUE(session && session->isValid());
    PtyProgram& ssh = *session;
    // The shell works the marker and the client's address out, so the echo of the typed line does not
    // count; the address comes last.
    static const QRegularExpression answer(
        QStringLiteral("kestrov-42-done\\s+(/dev/pts/\\d+)\\s+(\\S+)\\s+client=127\\.0\\.0\\.1 (\\d+) "));
    QRegularExpressionMatch shell;
    QDeadlineTimer deadline(60s);
    QDeadlineTimer nextTry(0);
    while (!(shell = answer.match(QString::fromUtf8(ssh.output()))).hasMatch() && !deadline.hasExpired()) {
        if (nextTry.hasExpired()) {
            ssh.type("echo kestrov-$((6*7))-done; tty; id -un; echo client=$SSH_CLIENT\r");
            nextTry = QDeadlineTimer(3s);
        }
        if (ssh.read(200ms) < 0)
            break;
    }
    ASSERT_TRUE(shell.hasMatch()) << "no remote shell; the terminal shows:\n" << ssh.output().toStdString();
    EXPECT_EQ(shell.captured(2), m_server.user);
    EXPECT_EQ(controlSockets().size(), 1) << "the session is not the master of the terminal's control socket";
    // sshd names the way this very connection signed in: by password, not by a key of this machine.
    EXPECT_THAT(test::readAll(m_sshdLog).toStdString(),
                ::testing::HasSubstr(QStringLiteral("Accepted password for %1 from 127.0.0.1 port %2 ")
                                         .arg(m_server.user, shell.captured(3))
                                         .toStdString()));

    ssh.type("exit 7\r");
    EXPECT_EQ(ssh.exitCode(30s), 7) << ssh.output().toStdString();
    // No master stays in the background after the session.
    EXPECT_TRUE(kestrov::test::eventually([&] { return controlSockets().isEmpty(); }, 10s));
    EXPECT_FALSE(ssh.output().contains(m_password.toUtf8())) << "the password reached the terminal";
}

} // namespace
