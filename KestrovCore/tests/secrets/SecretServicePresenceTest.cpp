// Whether a keyring can answer, as seen on a real bus of the test's own: a dbus-daemon that starts no
// services, on which a second connection takes and gives up a keyring's name as a keyring daemon would.

#include "secrets/SecretServicePresence.h"

#include "Eventually.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace std::chrono_literals;

namespace {

class PrivateBus {
public:
    // `activatable`: names the bus says it can start (with a program that never comes up).
    explicit PrivateBus(const QStringList& activatable = {})
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("services")))
            return;
        for (const QString& name : activatable) {
            QFile service(m_dir.filePath(QStringLiteral("services/") + name + QStringLiteral(".service")));
            if (!service.open(QIODevice::WriteOnly))
                return;
            service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/false\n").arg(name).toUtf8());
        }
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon did not start.
    const QString& address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// Until the probe holds, handing the watcher its signals meanwhile.
bool settles(const std::function<bool()>& probe)
{
    return test::eventually(
        [&] {
            QCoreApplication::processEvents();
            return probe();
        },
        5s, 20ms);
}

class SecretServicePresenceTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (m_bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon did not start";
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("presence-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("presence-keyring"));
    }

    QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(m_bus.address(), name); }

    PrivateBus m_bus;
};

// The fault to catch: an answer that goes stale when a keyring starts after the program, or goes away.
TEST_P(SecretServicePresenceTest, FollowsAKeyringThatTakesAndGivesUpItsName)
{
    const QDBusConnection client = connect(QStringLiteral("presence-client"));
    ASSERT_TRUE(client.isConnected());
    const SecretServicePresence presence(client);
    EXPECT_FALSE(presence.reachable()) << "nothing owns a keyring name yet";

    QDBusConnection keyring = connect(QStringLiteral("presence-keyring"));
    ASSERT_TRUE(keyring.registerService(QString::fromLatin1(GetParam())));
    EXPECT_TRUE(settles([&] { return presence.reachable(); }));

    ASSERT_TRUE(keyring.unregisterService(QString::fromLatin1(GetParam())));
    EXPECT_TRUE(settles([&] { return !presence.reachable(); }));

    // A keyring that is already there when the program starts counts at once, and its going away is seen.
    ASSERT_TRUE(keyring.registerService(QString::fromLatin1(GetParam())));
    ASSERT_TRUE(
        settles([&] { return client.interface()->isServiceRegistered(QString::fromLatin1(GetParam())).value(); }));
    const SecretServicePresence late(client);
    EXPECT_TRUE(late.reachable());
    ASSERT_TRUE(keyring.unregisterService(QString::fromLatin1(GetParam())));
    EXPECT_TRUE(settles([&] { return !late.reachable(); }));
}

INSTANTIATE_TEST_SUITE_P(Keyrings,
                         SecretServicePresenceTest,
                         ::testing::Values("org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6"));

TEST(SecretServicePresence, NoBusMeansNoKeyring)
{
    const SecretServicePresence presence(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/kestrov-bus"), QStringLiteral("nowhere")));
    EXPECT_FALSE(presence.reachable());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

// A desktop whose keyring the bus starts on the first call: no name is owned before that call.
TEST(SecretServicePresence, AKeyringTheBusCanStartCounts)
{
    const PrivateBus bus({QStringLiteral("org.freedesktop.secrets")});
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon did not start";
    {
        const SecretServicePresence presence(QDBusConnection::connectToBus(bus.address(), QStringLiteral("starter")));
        EXPECT_TRUE(presence.reachable());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("starter"));
}

} // namespace
