#include "support/LabGateway.h"

#include "LabEnvironment.h"
#include "TestFiles.h"
#include "launcher/RealProcessLauncher.h"
#include "text/ShellQuote.h"

#include <QUuid>

namespace kestrov::test {

namespace {

bool makeExecutable(const QString& path, const QByteArray& script)
{
    return test::writeFile(path, script)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray quoted(const QString& value)
{
    return ShellQuote::quoted(value).toUtf8();
}

} // namespace

void OnLabGatewayTest::SetUp()
{
    KESTROV_LAB_VALUE_OR_SKIP(labHost, "KESTROV_LAB_SSH_HOST");
    KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
    KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_SSH_USER");
    KESTROV_LAB_VALUE_OR_SKIP(key, "KESTROV_LAB_SSH_KEY");
    KESTROV_LAB_VALUE_OR_SKIP(knownHosts, "KESTROV_LAB_SSH_KNOWN_HOSTS");
    ASSERT_TRUE(m_local.isValid());

    m_config = m_local.filePath(QStringLiteral("ssh_config"));
    const QString config = QStringLiteral("Host *\n"
                                          "  HostName %1\n  Port %2\n  User %3\n  IdentityFile \"%4\"\n"
                                          "  IdentitiesOnly yes\n  UserKnownHostsFile \"%5\"\n"
                                          "  GlobalKnownHostsFile /dev/null\n  StrictHostKeyChecking yes\n"
                                          "  ControlPath none\n  LogLevel ERROR\n")
                               .arg(labHost, port, user, key, knownHosts);
    ASSERT_TRUE(test::writeFile(m_config, config.toUtf8()));
    m_sshWrapper = m_local.filePath(QStringLiteral("ssh"));
    ASSERT_TRUE(makeExecutable(m_sshWrapper, "#!/bin/sh\nexec /usr/bin/ssh -F " + quoted(m_config) + " \"$@\"\n"));

    m_folderName = QStringLiteral("kestrov-gateway-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ProcessLaunchOutcome made = shell(QStringLiteral("mkdir -m 700 ") + m_folderName + QStringLiteral(" && pwd"));
    ASSERT_TRUE(made && made->exitCode == 0) << (made ? made->standardError : description(made.error())).toStdString();
    m_home = made->standardOutput.trimmed();
    m_ready = true;
}

void OnLabGatewayTest::TearDown()
{
    if (!m_ready)
        return;
    // Remote loops a test left behind would outlive it; their command lines name the folder. The
    // pattern's "[t]" keeps it from matching the shell that runs pkill.
    QString pattern = m_folderName;
    pattern.replace(QStringLiteral("test-"), QStringLiteral("tes[t]-"));
    shell(QStringLiteral("pkill -KILL -u \"$(id -u)\" -f -- ") + ShellQuote::quoted(pattern));
    shell(QStringLiteral("rm -rf ") + m_folderName);
}

QString OnLabGatewayTest::sshWrapperWithHomeInFolder()
{
    const QString path = m_local.filePath(QStringLiteral("ssh-home-in-folder"));
    // The folder's name holds nothing a shell would change, inside double quotes or not.
    makeExecutable(path,
                   "#!/bin/bash\n"
                   "command=\"${*: -1}\"\n"
                   "exec /usr/bin/ssh -F "
                       + quoted(m_config) + " \"${@:1:$#-1}\" \"HOME=" + folder().toUtf8()
                       + "; export HOME; $command\"\n");
    return path;
}

ProcessLaunchOutcome OnLabGatewayTest::shell(const QString& command, double timeoutSeconds) const
{
    return RealProcessLauncher().run(m_sshWrapper, {host(), command}, timeoutSeconds);
}

QString OnLabGatewayTest::shellOrFail(const QString& command) const
{
    const ProcessLaunchOutcome outcome = shell(command);
    if (!outcome) {
        ADD_FAILURE() << command.toStdString() << ": " << description(outcome.error()).toStdString();
        return {};
    }
    if (outcome->exitCode != 0)
        ADD_FAILURE() << command.toStdString() << ": exit " << outcome->exitCode << ": "
                      << outcome->standardError.toStdString();
    return outcome->standardOutput;
}

} // namespace kestrov::test
