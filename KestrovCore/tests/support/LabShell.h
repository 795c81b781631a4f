#pragma once

#include "LabEnvironment.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHCommandRunner.h"
#include "support/RunnerTestSupport.h"
#include "text/ShellQuote.h"

#include <QUuid>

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
        if (m_ready)
            shell(QStringLiteral("rm -rf ") + m_folderName);
        m_folders.endControlMasters();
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

    // Files and folders named "pwned..." anywhere below the account's home: what the payloads of
    // hostile test values leave behind if a shell ever runs them.
    QString payloadTraces() const
    {
        const CommandOutput found = shell(QStringLiteral("find . -name 'pwned*'"));
        return found ? *found : QStringLiteral("(find failed)");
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
};

} // namespace kestrov::test
