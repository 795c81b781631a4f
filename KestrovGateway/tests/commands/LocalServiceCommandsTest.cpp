// The runner with real children on this machine: the lab's stand-in `systemctl --user` as the local
// service manager, a real pkill, and a recording stand-in in place of ssh.
#include "QtPrinting.h"
#include "TestPaths.h"

#include "TestFiles.h"
#include "commands/DefaultServiceCommandRunner.h"
#include "launcher/RealProcessLauncher.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kestrov;

namespace {

const QString standInSystemctl = QStringLiteral(KESTROV_SOURCE_DIR "/testlab/standins/systemctl");

class LocalServiceCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        programs.serviceManager = standInSystemctl;
        programs.ssh = home.filePath(QStringLiteral("ssh"));
        ASSERT_TRUE(test::writeFile(programs.ssh, "#!/bin/sh\nprintf '%s\\n' \"$*\" >>\"$HOME/ssh-calls\"\n"));
        ASSERT_TRUE(QFile::setPermissions(programs.ssh, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    ServiceCommandOutcome perform(const ServiceCommand& command, const GatewayConfig& config = {})
    {
        DefaultServiceCommandRunner runner(
            std::make_shared<RealProcessLauncher>(), config, 30, [](const QUrl&) { return false; }, programs);
        return runner.perform(command).result();
    }

    void addUnit(const char* unit, const char* state)
    {
        ASSERT_TRUE(test::writeFile(unitsFolder() + QStringLiteral("/") + QLatin1StringView(unit), state));
    }

    QByteArray unitState(const char* unit) const
    {
        return test::readAll(unitsFolder() + QStringLiteral("/") + QLatin1StringView(unit)).trimmed();
    }

    QString unitsFolder() const { return home.filePath(QStringLiteral(".local/state/kestrov-lab-units")); }

    test::TemporaryHome home;
    ServicePrograms programs;
};

TEST_F(LocalServiceCommands, DriveTheJobsOfTheServiceManager)
{
    addUnit("sondrel.service", "inactive");
    EXPECT_EQ(perform(ServiceCommand::startLocalAgent("sondrel")), u"sondrel started");
    EXPECT_EQ(unitState("sondrel.service"), "active");
    EXPECT_EQ(perform(ServiceCommand::killLocalAgent("sondrel")), u"sondrel killed");
    EXPECT_EQ(unitState("sondrel.service"), "failed");
    EXPECT_EQ(perform(ServiceCommand::restartLocalAgent("sondrel")), u"sondrel restarted");
    EXPECT_EQ(unitState("sondrel.service"), "active");
    EXPECT_EQ(perform(ServiceCommand::stopLocalAgent("sondrel")), u"sondrel stopped");
    EXPECT_EQ(unitState("sondrel.service"), "inactive");
    EXPECT_EQ(test::readAll(unitsFolder() + QStringLiteral("/sondrel.service.calls")),
              "start sondrel\nkill -s SIGKILL sondrel\nstop sondrel\nstart sondrel\nstop sondrel\n");
}

TEST_F(LocalServiceCommands, AJobThatIsNotLoadedFailsWithTheManagersWords)
{
    const auto outcome = perform(ServiceCommand::startLocalAgent("com.quarn.switch-shim"));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(description(outcome.error()),
              u"systemctl exited with code 5: Failed to start "
              u"com.quarn.switch-shim.service: Unit com.quarn.switch-shim.service not "
              u"found.");
    // The restart's stop fails the same way and is passed over; its start decides.
    addUnit("gateway.service", "inactive");
    ASSERT_TRUE(test::writeFile(unitsFolder() + QStringLiteral("/gateway.service.fail-stop"), ""));
    EXPECT_EQ(perform(ServiceCommand::restartLocalAgent("gateway")), u"gateway restarted");
}

// A program name of its own, so that nothing else on the machine matches; "." must match only itself.
TEST_F(LocalServiceCommands, QuitEndsTheProgramNamedExactlyOnce)
{
    const QString name = QStringLiteral("kst.%1").arg(QCoreApplication::applicationPid() % 100000);
    const QString lookalike = QString(name).replace(u'.', u'x');
    QList<QProcess*> sleepers;
    for (const QString& program : {name, lookalike}) {
        const QString path = home.filePath(program);
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), path));
        auto* sleeper = new QProcess;
        sleeper->start(path, {QStringLiteral("60")});
        ASSERT_TRUE(sleeper->waitForStarted());
        sleepers.append(sleeper);
    }
    programs.pkill = QStringLiteral("/usr/bin/pkill");

    EXPECT_EQ(perform(ServiceCommand::quitLocalApp(name)), name + QStringLiteral(" stopped"));
    EXPECT_TRUE(sleepers[0]->waitForFinished(5000));
    EXPECT_EQ(perform(ServiceCommand::quitLocalApp(name)), name + QStringLiteral(" was not running"));
    EXPECT_EQ(sleepers[1]->state(), QProcess::Running) << "the look-alike was ended too";
    for (QProcess* sleeper : sleepers) {
        sleeper->kill();
        sleeper->waitForFinished();
        delete sleeper;
    }
}

TEST_F(LocalServiceCommands, HostileValuesStartNoChild)
{
    GatewayConfig hostileHost;
    hostileHost.quarnHost = QStringLiteral("-oProxyCommand=touch pwned");
    const QList<std::pair<ServiceCommand, GatewayConfig>> hostile{
        {ServiceCommand::sshStartUnit("quarn", "agent.service; touch pwned"), {}},
        {ServiceCommand::sshStopUnit("-oProxyCommand=touch pwned", "agent.service"), {}},
        {ServiceCommand::sshRestartUnit("quarn host", "agent.service"), {}},
        {ServiceCommand::startVLLM(), hostileHost},
        {ServiceCommand::startLocalAgent("-H evil"), {}},
    };
    for (const auto& [command, config] : hostile)
        EXPECT_FALSE(perform(command, config));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("ssh-calls"))));
    EXPECT_FALSE(QFile::exists(unitsFolder()));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("pwned"))));

    // The recording stand-in does record what is let through.
    EXPECT_TRUE(perform(ServiceCommand::sshStartUnit("quarn", "agent.service")));
    EXPECT_EQ(test::readAll(home.filePath(QStringLiteral("ssh-calls"))),
              "-o BatchMode=yes -o ConnectTimeout=4 quarn systemctl --user start agent.service\n");
}

} // namespace
