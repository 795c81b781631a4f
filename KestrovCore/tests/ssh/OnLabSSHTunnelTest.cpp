// The tunnel against the test lab's OpenSSH server, with the real /usr/bin/ssh: a stand-in HTTP
// service on the server (python3's http.server on the server's loopback) reached through the forward.
#include "ssh/SSHTunnel.h"

#include "support/LabShell.h"

#include <QDirIterator>
#include <QProcess>
#include <QTcpSocket>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::processGone;
using kestrov::test::ScopedEnvironmentVariable;
using ::testing::IsEmpty;

namespace {

using namespace std::chrono_literals;

// The processes whose argument list holds `argument`, by pid.
QStringList processesWithArgument(const QString& argument)
{
    QStringList pids;
    const QByteArray wanted = argument.toUtf8();
    QDirIterator proc(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (proc.hasNext()) {
        const QString folder = proc.next();
        QFile cmdline(folder + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(wanted))
            pids << QFileInfo(folder).fileName();
    }
    return pids;
}

bool accepts(qint64 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return socket.waitForConnected(1000);
}

class OnLabSSHTunnel : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::optional<qint64> port = SSHTunnel::pickFreeLocalPort();
        ASSERT_TRUE(port);
        m_servicePort = *port;
        m_marker = QStringLiteral("kestrov-marker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const CommandOutput pid = shell(QStringLiteral("cd %1 && printf '%s' %2 > marker.txt && "
                                                       "(python3 -m http.server --bind 127.0.0.1 %3 "
                                                       ">http.log 2>&1 </dev/null & echo $!)")
                                            .arg(m_folderName, m_marker)
                                            .arg(m_servicePort));
        ASSERT_TRUE(pid) << description(pid.error()).toStdString();
        m_servicePid = pid->trimmed();
        ASSERT_TRUE(kestrov::test::eventually([this] { return accepts(m_servicePort); }, 30s))
            << "the stand-in HTTP service on the server does not listen";
    }

    void TearDown() override
    {
        if (!m_servicePid.isEmpty())
            shell(QStringLiteral("kill ") + m_servicePid);
        LabShellTest::TearDown();
        EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty()) << "the tunnel left temporary files";
    }

    std::unique_ptr<SSHTunnel> tunnel(const ServerConfig& server) const
    {
        return std::make_unique<SSHTunnel>(server, QStringLiteral("127.0.0.1"), m_servicePort,
                                           KeychainPasswordStore(m_secrets));
    }

    // The marker file through the local port, or what went wrong.
    static QString fetch(qint64 localPort)
    {
        QProcess curl;
        curl.setProcessChannelMode(QProcess::MergedChannels);
        curl.setStandardInputFile(QProcess::nullDevice());
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-fsS"), QStringLiteral("--max-time"), QStringLiteral("10"),
                    QStringLiteral("http://127.0.0.1:%1/marker.txt").arg(localPort)});
        if (!curl.waitForFinished(20000))
            return QStringLiteral("(curl did not finish)");
        return QString::fromUtf8(curl.readAll());
    }

    QString forward(qint64 localPort) const
    {
        return QStringLiteral("%1:127.0.0.1:%2").arg(localPort).arg(m_servicePort);
    }

    // The ssh child behind a forward ends and is reaped.
    bool childEnds(const QStringList& pids) const
    {
        return kestrov::test::eventually(
            [&] { return std::all_of(pids.begin(), pids.end(), [](const QString& pid) { return processGone(pid); }); },
            15s);
    }

    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
    qint64 m_servicePort = 0;
    QString m_marker;
    QString m_servicePid;
};

TEST_F(OnLabSSHTunnel, ForwardsALocalPortToTheServiceAndStopTwiceLeavesNothingBehind)
{
    auto t = tunnel(m_server);
    const TunnelStart started = t->start(30);
    ASSERT_TRUE(started) << description(started.error()).toStdString();
    EXPECT_EQ(*started, t->localPort());
    EXPECT_NE(*started, m_servicePort);
    EXPECT_EQ(fetch(*started), m_marker);

    const QStringList child = processesWithArgument(forward(*started));
    ASSERT_EQ(child.size(), 1) << "one ssh child carries the forward";
    EXPECT_EQ(m_folders.leftoverFiles().size(), 1) << "the error file, while the tunnel is up";

    t->stop();
    t->stop();
    EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty());
    EXPECT_TRUE(childEnds(child)) << "the ssh child still runs or was not reaped";
    EXPECT_FALSE(accepts(*started)) << "the local port still answers";
}

TEST_F(OnLabSSHTunnel, RejectedKeyExitsEarlyWith255AndSSHsMessage)
{
    QTemporaryDir keys;
    ASSERT_TRUE(keys.isValid());
    const QString key = keys.filePath(QStringLiteral("stranger"));
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"),
                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                  QString(), QStringLiteral("-f"), key});
    ASSERT_TRUE(keygen.waitForFinished(30000) && keygen.exitCode() == 0);
    ScopedEnvironmentVariable noAgent("SSH_AUTH_SOCK", std::nullopt);
    ServerConfig stranger = m_server;
    stranger.identityFile = key;

    auto t = tunnel(stranger);
    const TunnelStart started = t->start(30);
    ASSERT_FALSE(started);
    ASSERT_TRUE(started.error().isTunnel(SSHTunnelError::Kind::exitedEarly))
        << description(started.error()).toStdString();
    EXPECT_EQ(started.error().tunnelError->status, 255);
    EXPECT_THAT(description(started.error()).toStdString(),
                ::testing::AllOf(::testing::StartsWith("SSH tunnel exited (code 255). "),
                                 ::testing::HasSubstr("Permission denied")));
    EXPECT_THAT(processesWithArgument(forward(t->localPort())), IsEmpty());
    t->stop();
}

TEST_F(OnLabSSHTunnel, ZeroTimeOutGivesStartupTimeoutAndEndsTheChild)
{
    auto t = tunnel(m_server);
    const TunnelStart started = t->start(0);
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().isTunnel(SSHTunnelError::Kind::startupTimeout))
        << description(started.error()).toStdString();
    EXPECT_THAT(description(started.error()).toStdString(),
                ::testing::StartsWith("SSH tunnel did not become ready in time. "));
    EXPECT_TRUE(
        kestrov::test::eventually([&] { return processesWithArgument(forward(t->localPort())).isEmpty(); }, 15s))
        << "the ssh child outlived the deadline";
    EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty());
    t->stop();
}

// The lab's password account, signing in with the saved password through the askpass script.
class OnLabSSHTunnelPassword : public OnLabSSHTunnel {
protected:
    void SetUp() override
    {
        OnLabSSHTunnel::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_PASSWORD_USER");
        KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
        m_passwordServer = m_server;
        m_passwordServer.user = user;
        m_passwordServer.identityFile.reset();
        m_password = password;
    }

    ServerConfig m_passwordServer;
    QString m_password;
    ScopedEnvironmentVariable m_noAgent{"SSH_AUTH_SOCK", std::nullopt};
};

TEST_F(OnLabSSHTunnelPassword, SavedPasswordSignsInAndAWrongOneFailsAtOnce)
{
    ASSERT_TRUE(KeychainPasswordStore(m_secrets).savePassword(m_password, m_passwordServer));
    auto t = tunnel(m_passwordServer);
    const TunnelStart started = t->start(30);
    ASSERT_TRUE(started) << description(started.error()).toStdString();
    EXPECT_EQ(fetch(*started), m_marker);
    const QStringList child = processesWithArgument(forward(*started));
    t->stop();
    EXPECT_TRUE(childEnds(child));

    // A tunnel of its own: a store remembers what it read.
    ASSERT_TRUE(KeychainPasswordStore(m_secrets).savePassword(m_password + QStringLiteral("-wrong"), m_passwordServer));
    const TunnelStart refused = tunnel(m_passwordServer)->start(30);
    ASSERT_FALSE(refused);
    ASSERT_TRUE(refused.error().isTunnel(SSHTunnelError::Kind::exitedEarly))
        << description(refused.error()).toStdString();
    EXPECT_EQ(refused.error().tunnelError->status, 255);
    EXPECT_THAT(description(refused.error()).toStdString(), ::testing::HasSubstr("Permission denied"));
}

} // namespace
