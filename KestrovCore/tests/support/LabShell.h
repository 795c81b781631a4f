#pragma once

#include "LabEnvironment.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHCommandRunner.h"
#include "support/RunnerTestSupport.h"
#include "text/ShellQuote.h"

#include <QUuid>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrov::test {

// Points `server` at the lab's key account under a fresh id; skips the calling test when the lab is
// not up (the caller checks IsSkipped()).
inline void useLabKeyAccount(ServerConfig& server)
{
    KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
    KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
    KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_SSH_USER");
    KESTROV_LAB_VALUE_OR_SKIP(key, "KESTROV_LAB_SSH_KEY");
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("kestrov-lab");
    server.host = host;
    server.port = port.toLongLong();
    server.user = user;
    server.identityFile = key;
}

// The real SSH runner against the lab's key account, with runtime folders of the test's own: the
// test ends its control masters and finds no file of the runner left behind.
class LabRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLabKeyAccount(m_server);
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_folders.isValid());
    }

    void TearDown() override
    {
        m_folders.endControlMasters();
        EXPECT_THAT(m_folders.leftoverFiles(), ::testing::IsEmpty()) << "the runner left temporary files";
    }

    RunnerFolders m_folders;
    ServerConfig m_server;
    SSHCommandRunner m_runner{KeychainPasswordStore(std::make_shared<InMemorySecretStore>())};
};

// A test's way onto the lab's server: the lab's key account through the real SSH runner, with a
// home and runtime folder of the test's own on this side, and a fresh folder in the account's home
// on the server that is removed afterwards.
class LabShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLabKeyAccount(m_server);
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_folders.isValid());
        m_folderName = QStringLiteral("kestrov-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const CommandOutput home = shell(QStringLiteral("mkdir -m 700 ") + m_folderName + QStringLiteral(" && pwd"));
        ASSERT_TRUE(home) << description(home.error()).toStdString();
        m_home = home->trimmed();
        m_ready = true;
    }

    void TearDown() override
    {
        for (const auto& [account, process] : m_neighbours) {
            waitForResult(m_runner->runAsync(QStringLiteral("kill ") + QString::number(process.pid)
                                                 + QStringLiteral("; rm -rf -- ") + ShellQuote::quoted(process.folder)
                                                 + QStringLiteral("; true"),
                                             account, 60));
        }
        if (m_ready)
            shell(QStringLiteral("rm -rf ") + m_folderName);
        m_folders.endControlMasters();
    }

    // The lab's server signed in as another of its accounts, under a fresh id.
    ServerConfig otherAccount(const QString& user) const
    {
        ServerConfig server = m_server;
        server.id = QUuid::createUuid();
        server.user = user;
        return server;
    }

    // A process of another account and the folder it runs in.
    struct NeighbourProcess {
        qint64 pid = 0;
        QString folder;
    };

    // Runs `script` as `account` in a fresh folder of the account's ($d, from mktemp -d, readable by
    // every account); the script starts one process in the background and leaves its pid in $p. The
    // process is ended and the folder removed in TearDown. A pid of 0 (with a test failure) when the
    // script failed.
    NeighbourProcess startNeighbourProcess(const ServerConfig& account, const QString& script)
    {
        const CommandOutput started
            = waitForResult(m_runner->runAsync(QStringLiteral("d=$(mktemp -d) && chmod 755 \"$d\" && cd \"$d\" && { ")
                                                   + script + QStringLiteral("; } && echo \"$p $d\""),
                                               account, 60));
        EXPECT_TRUE(started) << description(started.error()).toStdString();
        if (!started)
            return {};
        const QStringList pidAndFolder = started->trimmed().split(u' ');
        NeighbourProcess process{pidAndFolder.value(0).toLongLong(), pidAndFolder.value(1)};
        EXPECT_GT(process.pid, 1) << started->toStdString();
        if (process.pid > 1)
            m_neighbours.append({account, process});
        return process;
    }

    // Runs a command line on the lab's server, from the account's home folder.
    CommandOutput shell(const QString& command, double timeoutSeconds = 60) const
    {
        return waitForResult(m_runner->runAsync(command, m_server, timeoutSeconds));
    }

    // The test's folder on the server, absolute, and as the shell writes it from the home folder.
    QString folder() const { return m_home + u'/' + m_folderName; }
    QString folderFromHome() const { return QStringLiteral("~/") + m_folderName; }

    // The content of a file on the server; none when it cannot be read.
    std::optional<QString> remoteFile(const QString& path) const
    {
        const CommandOutput content = shell(QStringLiteral("cat -- ") + ShellQuote::quoted(path));
        return content ? std::optional<QString>(*content) : std::nullopt;
    }

    // Files and folders named "pwned..." in the test's folder, where its hostile values lead, and at the top of the
    // account's home, where its commands start: what the payloads of those values leave behind if a shell ever runs
    // them. The rest of the home is other tests' to make and remove while this one looks.
    QString payloadTraces() const
    {
        const CommandOutput found = shell(QStringLiteral("find . -maxdepth 1 -name 'pwned*' && find ")
                                          + ShellQuote::quoted(m_folderName) + QStringLiteral(" -name 'pwned*'"));
        return found ? *found : QStringLiteral("(find failed: ") + description(found.error()) + u')';
    }

    // Asks `probe` again, a second apart, until it holds or `limit` has passed.
    static bool eventually(const std::function<bool()>& probe, std::chrono::seconds limit = std::chrono::seconds(90))
    {
        return kestrov::test::eventually(probe, limit, std::chrono::seconds(1));
    }

    RunnerFolders m_folders;
    ServerConfig m_server;
    std::shared_ptr<const SSHCommandRunner> m_runner
        = std::make_shared<SSHCommandRunner>(KeychainPasswordStore(std::make_shared<InMemorySecretStore>()));
    QString m_home;
    QString m_folderName;
    bool m_ready = false;
    QList<std::pair<ServerConfig, NeighbourProcess>> m_neighbours;
};

} // namespace kestrov::test
