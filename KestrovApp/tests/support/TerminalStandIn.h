#pragma once

// A terminal session over a stand-in ssh on a real pseudo-terminal: the stand-in records its arguments, its
// environment and what the askpass script answers, then copies every byte it reads into a file (or ends at once
// with the code in KESTROV_STANDIN_EXIT); its file "raw" says that its input is read raw from then on. HOME and the
// runtime folder are short temporary folders of the test's own; passwords come from an in-memory secret store.
#include "support/PtyTestSupport.h"

#include "ScopedEnvironmentVariable.h"
#include "screens/terminal/ODTerminalController.h"
#include "secrets/InMemorySecretStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace kestrov::test {

inline constexpr char terminalStandIn[] = R"(#!/bin/sh
d="$KESTROV_STANDIN_DIR"
printf '%s\n' "$@" > "$d/argv"
env > "$d/env"
if [ -n "$SSH_ASKPASS" ]; then cat "$SSH_ASKPASS" > "$d/askpass-script"; "$SSH_ASKPASS" "lab@127.0.0.1's password: " > "$d/askpass-answer"; fi
if [ -n "$KESTROV_STANDIN_EXIT" ]; then exit "$KESTROV_STANDIN_EXIT"; fi
stty raw -echo
echo > "$d/raw"
exec dd of="$d/input" bs=1 2>/dev/null
)";

inline ServerConfig standInServer()
{
    ServerConfig server;
    server.name = QStringLiteral("gpu01");
    server.host = QStringLiteral("127.0.0.1");
    server.user = QStringLiteral("ana");
    server.port = 2222;
    return server;
}

// The stand-in's folder and the short HOME and runtime folders, set in the environment while it lives.
struct TerminalStandIn {
    // Writes the stand-in ssh; false when it could not.
    bool install() const
    {
        if (!folder.isValid() || !home.isValid() || !runtime.isValid())
            return false;
        QFile script(sshProgram());
        if (!script.open(QIODevice::WriteOnly) || script.write(terminalStandIn) < 0)
            return false;
        script.close();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString sshProgram() const { return folder.filePath(QStringLiteral("ssh")); }
    Clock clock() const
    {
        return [this] { return now; };
    }

    std::unique_ptr<ODTerminalController> makeController()
    {
        return std::make_unique<ODTerminalController>(KeychainPasswordStore(secrets), sshProgram(), clock());
    }

    QByteArray file(const QString& name) const
    {
        QFile recorded(folder.filePath(name));
        return recorded.open(QIODevice::ReadOnly) ? recorded.readAll() : QByteArray();
    }

    bool waitForFile(const QString& name, qsizetype size = 1)
    {
        return QTest::qWaitFor([&] { return file(name).size() >= size; }, 10000);
    }

    static bool waitForState(const ODTerminalController& controller, ODTerminalState::Kind kind)
    {
        return QTest::qWaitFor([&] { return controller.state().kind == kind; }, 10000);
    }

    void savePassword(const QString& password, const ServerConfig& server)
    {
        auto saved = KeychainPasswordStore(secrets).savePasswordAsync(password, server);
        saved.waitForFinished();
        ASSERT_TRUE(saved.result());
    }

    QTemporaryDir folder{QStringLiteral("/tmp/kc-XXXXXX")};
    QTemporaryDir home{QStringLiteral("/tmp/kh-XXXXXX")};
    QTemporaryDir runtime{QStringLiteral("/tmp/kx-XXXXXX")};
    ScopedEnvironmentVariable homeVariable{"HOME", home.path().toUtf8()};
    ScopedEnvironmentVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
    ScopedEnvironmentVariable standInFolder{"KESTROV_STANDIN_DIR", folder.path().toUtf8()};
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
};

// A test of a session over the stand-in, which must leave no child and no descriptor behind. The saved password is
// read on a thread of the global pool, whose threads keep descriptors of their own while they last: the pool is let
// empty before the count is taken and before it is checked.
class TerminalStandInTest : public PtyTest, protected TerminalStandIn {
protected:
    void SetUp() override
    {
        QThreadPool::globalInstance()->waitForDone();
        PtyTest::SetUp();
        ASSERT_TRUE(install());
    }

    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        PtyTest::TearDown();
    }
};

} // namespace kestrov::test
