// Remote service logs read over ssh from the lab's server, through the same ssh wrapper the gateway's
// own lab tests use: what a command prints, its failures, ssh's own refusal and a command that hangs.
#include "QtPrinting.h"

#include "LabEnvironment.h"
#include "TestFiles.h"
#include "launcher/RealProcessLauncher.h"
#include "screens/inference/ServiceLogReader.h"
#include "support/AwaitResult.h"
#include "support/LabGateway.h"
#include "text/ShellQuote.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

class OnLabServiceLogReader : public kestrov::test::OnLabGatewayTest {
protected:
    ServiceLogText read(const QString& command, const QString& ssh = {}, const QString& destination = host())
    {
        ServiceLogReader reader(std::make_shared<RealProcessLauncher>(), ssh.isEmpty() ? sshWrapper() : ssh);
        const auto text = test::awaitResult(
            reader.readText({"remote", "remote", Service::LogFile::Location::remote(destination, command)}), 20000);
        EXPECT_TRUE(text.has_value()) << command.toStdString();
        return text.value_or(ServiceLogText());
    }

    static bool makeExecutable(const QString& path, const QByteArray& script)
    {
        return test::writeFile(path, script)
            && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir local;
};

TEST_F(OnLabServiceLogReader, GivesWhatTheCommandPrintsAsReceived)
{
    shellOrFail(QStringLiteral("printf 'one\\n  two  \\n\\n' >%1/service.log").arg(folderName()));
    EXPECT_EQ(read(QStringLiteral("tail -n 400 %1/service.log").arg(folderName())),
              ServiceLogText(QStringLiteral("one\n  two  \n\n")));
    EXPECT_EQ(read(QStringLiteral("true")), ServiceLogText(QString()));
}

TEST_F(OnLabServiceLogReader, AFailingCommandGivesItsStatus)
{
    EXPECT_EQ(read(QStringLiteral("false")),
              ServiceLogText(std::unexpected(ServiceLogError{"ODServiceLog", 1, "ssh command failed"})));
    EXPECT_EQ(read(QStringLiteral("echo out; echo 'no such log' >&2; exit 3")),
              ServiceLogText(std::unexpected(ServiceLogError{"ODServiceLog", 3, "no such log\n"})));
}

TEST_F(OnLabServiceLogReader, ARefusedKeyGivesSSHsOwnWords)
{
    KESTROV_LAB_VALUE_OR_SKIP(labHost, "KESTROV_LAB_SSH_HOST");
    KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
    KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_SSH_USER");
    KESTROV_LAB_VALUE_OR_SKIP(knownHosts, "KESTROV_LAB_SSH_KNOWN_HOSTS");
    const QString key = local.filePath(QStringLiteral("stranger"));
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-C", "stranger", "-f", key}),
        0);
    const QString config = local.filePath(QStringLiteral("stranger_config"));
    ASSERT_TRUE(test::writeFile(config,
                                QStringLiteral("Host *\n  HostName %1\n  Port %2\n  User %3\n"
                                               "  IdentityFile \"%4\"\n  IdentitiesOnly yes\n"
                                               "  UserKnownHostsFile \"%5\"\n  GlobalKnownHostsFile /dev/null\n"
                                               "  StrictHostKeyChecking yes\n  BatchMode yes\n"
                                               "  PreferredAuthentications publickey\n  ControlPath none\n")
                                    .arg(labHost, port, user, key, knownHosts)
                                    .toUtf8()));
    const QString ssh = local.filePath(QStringLiteral("ssh-stranger"));
    ASSERT_TRUE(makeExecutable(ssh,
                               "#!/bin/sh\nexec env -u SSH_AUTH_SOCK /usr/bin/ssh -F "
                                   + ShellQuote::quoted(config).toUtf8() + " \"$@\"\n"));

    const ServiceLogText text = read(QStringLiteral("echo never"), ssh);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().domain, u"ODServiceLog");
    EXPECT_EQ(text.error().code, 255);
    EXPECT_TRUE(text.error().message.contains(QStringLiteral("Permission denied (publickey")))
        << text.error().message.toStdString();
}

TEST_F(OnLabServiceLogReader, ACommandThatHangsIsEndedAfterEightSeconds)
{
    QElapsedTimer timer;
    timer.start();
    const ServiceLogText text = read(QStringLiteral("sleep 30 # ") + folderName());
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_GE(timer.elapsed(), 7900);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().message, u"Process timed out.");
}

TEST_F(OnLabServiceLogReader, AHostileHostStartsNoChild)
{
    const QString marker = local.filePath(QStringLiteral("started"));
    const QString ssh = local.filePath(QStringLiteral("ssh-recording"));
    ASSERT_TRUE(makeExecutable(ssh,
                               "#!/bin/sh\ntouch " + ShellQuote::quoted(marker).toUtf8() + "\nexec "
                                   + ShellQuote::quoted(sshWrapper()).toUtf8() + " \"$@\"\n"));
    const QString proxied = local.filePath(QStringLiteral("proxied"));
    const ServiceLogText text = read(QStringLiteral("true"), ssh, QStringLiteral("-oProxyCommand=touch ") + proxied);
    ASSERT_FALSE(text.has_value());
    EXPECT_TRUE(text.error().message.startsWith(u"Refused the SSH destination")) << text.error().message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(QFileInfo::exists(proxied));
    // The same wrapper does run for the lab's own name.
    EXPECT_EQ(read(QStringLiteral("echo ok"), ssh), ServiceLogText(QStringLiteral("ok\n")));
    EXPECT_TRUE(QFileInfo::exists(marker));
}

} // namespace
