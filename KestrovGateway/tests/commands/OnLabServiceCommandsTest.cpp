// Service commands against the lab's server: user-level units through the stand-in
// `systemctl --user`, and the inference model manager through the lab's stand-in manager.
#include "QtPrinting.h"

#include "LabEnvironment.h"
#include "commands/DefaultServiceCommandRunner.h"
#include "launcher/RealProcessLauncher.h"
#include "support/LabGateway.h"
#include "text/ShellQuote.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using namespace kestrov;

namespace {

class OnLabServiceCommands : public kestrov::test::OnLabGatewayTest {
protected:
    void SetUp() override
    {
        OnLabGatewayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        programs.ssh = sshWrapper();
        unit = QStringLiteral("kestrov-test-%1.service").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    }

    void TearDown() override
    {
        if (!unit.isEmpty())
            shell(QStringLiteral("rm -f ") + unitsFolder + unit + QStringLiteral("*"));
        OnLabGatewayTest::TearDown();
    }

    ServiceCommandOutcome perform(const ServiceCommand& command, ServiceCommandLog log = {})
    {
        DefaultServiceCommandRunner runner(
            std::make_shared<RealProcessLauncher>(), config, 60, [](const QUrl&) { return false; }, programs);
        return runner.perform(command, std::move(log)).result();
    }

    QString unitState() { return shellOrFail(QStringLiteral("cat ") + unitsFolder + unit).trimmed(); }

    const QString unitsFolder = QStringLiteral("~/.local/state/kestrov-lab-units/");
    GatewayConfig config;
    ServicePrograms programs;
    QString unit;
};

TEST_F(OnLabServiceCommands, UnitCommandsDriveTheRemoteUnit)
{
    shellOrFail(QStringLiteral("mkdir -p ") + unitsFolder + QStringLiteral(" && echo inactive >") + unitsFolder + unit);
    QStringList log;
    EXPECT_EQ(perform(ServiceCommand::sshStartUnit(host(), unit), [&](const QString& line) { log.append(line); }),
              unit + QStringLiteral(" started on quarn"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("$ ssh quarn systemctl --user start ") + unit, "exit 0"}));
    EXPECT_EQ(unitState(), u"active");
    EXPECT_EQ(perform(ServiceCommand::sshKillUnit(host(), unit)), unit + QStringLiteral(" killed on quarn"));
    EXPECT_EQ(unitState(), u"failed");
    EXPECT_EQ(perform(ServiceCommand::sshRestartUnit(host(), unit)), unit + QStringLiteral(" restarted on quarn"));
    EXPECT_EQ(unitState(), u"active");
    EXPECT_EQ(perform(ServiceCommand::sshStopUnit(host(), unit)), unit + QStringLiteral(" stopped on quarn"));
    EXPECT_EQ(unitState(), u"inactive");
    EXPECT_EQ(shellOrFail(QStringLiteral("cat ") + unitsFolder + unit + QStringLiteral(".calls")),
              QStringLiteral("start %1\nkill -s SIGKILL %1\nrestart %1\nstop %1\n").arg(unit));
}

TEST_F(OnLabServiceCommands, AUnitThatIsNotLoadedFailsWithSystemdsWords)
{
    QStringList log;
    const auto outcome
        = perform(ServiceCommand::sshStartUnit(host(), unit), [&](const QString& line) { log.append(line); });
    EXPECT_EQ(outcome,
              ServiceCommandOutcome(std::unexpected(ServiceCommandError::sshFailed(
                  5, QStringLiteral("Failed to start %1: Unit %1 not found.").arg(unit)))));
    EXPECT_EQ(log.last(), u"exit 5");
}

// The manager lives in a folder of the test's, named from the home folder with a blank in it: the
// tilde must reach the server's shell unquoted and the blank quoted.
class OnLabModelManagerCommands : public OnLabServiceCommands {
protected:
    void SetUp() override
    {
        OnLabServiceCommands::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(manager, "KESTROV_LAB_MODEL_MANAGER");
        managerFolder = folder() + QStringLiteral("/model manager");
        shellOrFail(QStringLiteral("cp -R ") + ShellQuote::quoted(manager) + u' ' + ShellQuote::quoted(managerFolder));
        config.quarnHost = host();
        config.quarnInferenceRoot = QStringLiteral("~/") + folderName() + QStringLiteral("/model manager");
    }

    // Each call the manager got: its arguments and the folder it ran in.
    QStringList calls()
    {
        QStringList out;
        const QString log = shellOrFail(QStringLiteral("cat ") + ShellQuote::quoted(managerFolder + "/calls.log"));
        for (const QString& line : log.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject call = QJsonDocument::fromJson(line.toUtf8()).object();
            QStringList argv;
            for (const QJsonValue& word : call.value(QStringLiteral("argv")).toArray())
                argv.append(word.toString());
            const bool inFolder = call.value(QStringLiteral("cwd")).toString() == managerFolder;
            out.append(argv.join(u' ') + (inFolder ? QString() : QStringLiteral(" (elsewhere)")));
        }
        return out;
    }

    QString managerFolder;
};

TEST_F(OnLabModelManagerCommands, SelectRestartsTheManagerInItsFolder)
{
    EXPECT_EQ(perform(ServiceCommand::selectModel(3)), u"Model: profile 3 — restarting vLLM");
    EXPECT_EQ(calls(), (QStringList{"select 3", "down", "up"}));
}

TEST_F(OnLabModelManagerCommands, StartAndStopAreJudgedByTheirLastPart)
{
    // A failed "down" inside start is passed over: the line's status is that of "up".
    shellOrFail(QStringLiteral("touch ") + ShellQuote::quoted(managerFolder + "/fail-down"));
    EXPECT_EQ(perform(ServiceCommand::startVLLM()), u"vLLM start requested");
    EXPECT_EQ(perform(ServiceCommand::stopVLLM()),
              ServiceCommandOutcome(std::unexpected(ServiceCommandError::sshFailed(1, QStringLiteral("down failed")))));
    EXPECT_EQ(perform(ServiceCommand::selectModel(std::nullopt)), u"Model: Auto — restarting vLLM");
    EXPECT_EQ(calls(), (QStringList{"down", "up", "down", "select auto", "down", "up"}));
}

} // namespace
