#pragma once

#include "launcher/ProcessLauncher.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrov::test {

// A gateway test's way onto the lab's server. The gateway starts /usr/bin/ssh with a bare
// destination and no key or port, the way a user's SSH set-up resolves the lab server's name; here an
// ssh wrapper with a config of the test's own sends every destination to the lab's sshd as the lab's
// key account. The test also gets a fresh folder in that account's home, removed afterwards together
// with every process of the account whose command line names it.
class OnLabGatewayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The ssh stand-in to hand to the code under test, and the destination it answers to.
    QString sshWrapper() const { return m_sshWrapper; }
    static QString host() { return QStringLiteral("quarn"); }

    // An ssh wrapper that runs the remote command (its last argument) with HOME set to the test's
    // folder, so that "~" of a fixed command line means a home of the test's own.
    QString sshWrapperWithHomeInFolder();

    // Runs a command line on the lab's server from the account's home folder.
    ProcessLaunchOutcome shell(const QString& command, double timeoutSeconds = 60) const;
    // The same, failing the test when it does not end with status 0; its standard output.
    QString shellOrFail(const QString& command) const;

    // The test's folder on the server: absolute, and its name in the account's home folder.
    QString folder() const { return m_home + u'/' + m_folderName; }
    QString folderName() const { return m_folderName; }

private:
    QTemporaryDir m_local;
    QString m_sshWrapper;
    QString m_config;
    QString m_home;
    QString m_folderName;
    bool m_ready = false;
};

} // namespace kestrov::test
