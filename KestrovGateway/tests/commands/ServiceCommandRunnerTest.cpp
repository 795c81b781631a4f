#include "QtPrinting.h"

#include "commands/DefaultServiceCommandRunner.h"
#include "commands/GutterPresentation.h"
#include "support/FakeLauncher.h"

#include <QMutex>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::exited;
using kestrov::test::FakeLauncher;

namespace {

using Call = FakeLauncher::Call;

constexpr double inferenceTimeout = 45;
const QString ssh = QStringLiteral("/usr/bin/ssh");
const QString systemctl = QStringLiteral("/usr/bin/systemctl");
const QString agent = QStringLiteral("quarn-agent.service");
const QString sondrel = QStringLiteral("com.orvanetti.sondrel");
const QString manager = QStringLiteral("cd /scratch/orvanetti/quarn-inference && "
                                       "/scratch/orvanetti/quarn-inference/.venv/bin/python -m model_manager.manager ");

QStringList remote(const QStringList& words)
{
    return QStringList{"-o", "BatchMode=yes", "-o", "ConnectTimeout=4", "quarn", "systemctl", "--user"} + words;
}

// Runs commands through a fake launcher and collects the log.
struct Harness {
    explicit Harness(QList<ProcessLaunchOutcome> answers = {}, bool opens = true)
        : launcher(std::make_shared<FakeLauncher>(std::move(answers)))
        , runner(launcher, GatewayConfig{}, inferenceTimeout, [this, opens](const QUrl& url) {
            opened.append(url);
            return opens;
        })
    {
    }

    ServiceCommandOutcome perform(const ServiceCommand& command)
    {
        return runner
            .perform(command,
                     [this](const QString& line) {
                         QMutexLocker lock(&mutex);
                         log.append(line);
                     })
            .result();
    }

    std::shared_ptr<FakeLauncher> launcher;
    DefaultServiceCommandRunner runner;
    QList<QUrl> opened;
    QMutex mutex;
    QStringList log;
};

struct CommandCase {
    const char* name;
    ServiceCommand command;
    QList<Call> children;
    const char* firstLogLine;
    const char* result;
};

class ServiceCommands : public ::testing::TestWithParam<CommandCase> { };

TEST_P(ServiceCommands, RunTheirChildrenAndSayWhatTheyDid)
{
    const CommandCase& c = GetParam();
    Harness withLog;
    const ServiceCommandOutcome outcome = withLog.perform(c.command);
    ASSERT_TRUE(outcome) << description(outcome.error()).toStdString();
    EXPECT_EQ(*outcome, QString::fromUtf8(c.result));
    EXPECT_EQ(withLog.launcher->calls(), c.children);
    ASSERT_FALSE(withLog.log.isEmpty());
    EXPECT_EQ(withLog.log.first(), QString::fromUtf8(c.firstLogLine));

    Harness withoutLog;
    EXPECT_EQ(withoutLog.runner.perform(c.command).result(), outcome);
    EXPECT_EQ(withoutLog.launcher->calls(), c.children);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ServiceCommands,
    ::testing::Values(
        CommandCase{"OpenURL",
                    ServiceCommand::openURL(QUrl("http://127.0.0.1:8767/")),
                    {},
                    "$ open http://127.0.0.1:8767/",
                    "Opened http://127.0.0.1:8767/"},
        CommandCase{"SSHRestartUnit",
                    ServiceCommand::sshRestartUnit("quarn", agent),
                    {{ssh, remote({"restart", agent}), 8}},
                    "$ ssh quarn systemctl --user restart quarn-agent.service",
                    "quarn-agent.service restarted on quarn"},
        CommandCase{"SelectProfile",
                    ServiceCommand::selectModel(3),
                    {{ssh,
                      {"quarn", manager + "select 3 ; " + manager + "down ; sleep 1 ; " + manager + "up"},
                      inferenceTimeout}},
                    "$ select model 3",
                    "Model: profile 3 — restarting vLLM"},
        CommandCase{"SelectAuto",
                    ServiceCommand::selectModel(std::nullopt),
                    {{ssh,
                      {"quarn", manager + "select auto ; " + manager + "down ; sleep 1 ; " + manager + "up"},
                      inferenceTimeout}},
                    "$ select model auto",
                    "Model: Auto — restarting vLLM"},
        CommandCase{"StartLocal",
                    ServiceCommand::startLocalAgent(sondrel),
                    {{systemctl, {"--user", "start", sondrel}, 8}},
                    "$ systemctl --user start com.orvanetti.sondrel",
                    "com.orvanetti.sondrel started"},
        CommandCase{"StopLocal",
                    ServiceCommand::stopLocalAgent(sondrel),
                    {{systemctl, {"--user", "stop", sondrel}, 8}},
                    "$ systemctl --user stop com.orvanetti.sondrel",
                    "com.orvanetti.sondrel stopped"},
        CommandCase{"RestartLocalIsStopThenStart",
                    ServiceCommand::restartLocalAgent(sondrel),
                    {{systemctl, {"--user", "stop", sondrel}, 8}, {systemctl, {"--user", "start", sondrel}, 8}},
                    "$ systemctl --user restart com.orvanetti.sondrel",
                    "com.orvanetti.sondrel restarted"},
        CommandCase{"SSHStartUnit",
                    ServiceCommand::sshStartUnit("quarn", agent),
                    {{ssh, remote({"start", agent}), 8}},
                    "$ ssh quarn systemctl --user start quarn-agent.service",
                    "quarn-agent.service started on quarn"},
        CommandCase{"SSHStopUnit",
                    ServiceCommand::sshStopUnit("quarn", agent),
                    {{ssh, remote({"stop", agent}), 8}},
                    "$ ssh quarn systemctl --user stop quarn-agent.service",
                    "quarn-agent.service stopped on quarn"},
        CommandCase{"SSHKillUnit",
                    ServiceCommand::sshKillUnit("quarn", agent),
                    {{ssh, remote({"kill", "-s", "SIGKILL", agent}), 8}},
                    "$ ssh quarn systemctl --user kill -s SIGKILL quarn-agent.service",
                    "quarn-agent.service killed on quarn"},
        CommandCase{"KillLocal",
                    ServiceCommand::killLocalAgent(sondrel),
                    {{systemctl, {"--user", "kill", "-s", "SIGKILL", sondrel}, 8}},
                    "$ systemctl --user kill -s SIGKILL com.orvanetti.sondrel",
                    "com.orvanetti.sondrel killed"},
        CommandCase{"QuitLocalApp",
                    ServiceCommand::quitLocalApp("Sondrel"),
                    {{"/usr/bin/pkill", {"-x", "Sondrel"}, 8}},
                    "$ pkill -x Sondrel",
                    "Sondrel stopped"},
        CommandCase{"QuitLocalAppLiterally",
                    ServiceCommand::quitLocalApp("my.app (2)"),
                    {{"/usr/bin/pkill", {"-x", "my\\.app \\(2\\)"}, 8}},
                    "$ pkill -x my.app (2)",
                    "my.app (2) stopped"},
        CommandCase{"StartVLLM",
                    ServiceCommand::startVLLM(),
                    {{ssh, {"quarn", manager + "down ; sleep 1 ; " + manager + "up"}, inferenceTimeout}},
                    "$ start vLLM",
                    "vLLM start requested"},
        CommandCase{"StopVLLM",
                    ServiceCommand::stopVLLM(),
                    {{ssh, {"quarn", manager + "down"}, inferenceTimeout}},
                    "$ stop vLLM",
                    "vLLM stop requested"},
        CommandCase{"UnitNameWithABackslashIsOneRemoteWord",
                    ServiceCommand::sshStartUnit("quarn", "foo\\x2dbar.service"),
                    {{ssh, remote({"start", "'foo\\x2dbar.service'"}), 8}},
                    "$ ssh quarn systemctl --user start foo\\x2dbar.service",
                    "foo\\x2dbar.service started on quarn"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceCommandRunner, LogsTheChildsLinesBeforeJudgingIt)
{
    Harness harness({exited(0, "a\r\n\r\nb\n", "note 1\n\nnote 2")});
    ASSERT_TRUE(harness.perform(ServiceCommand::sshStopUnit("quarn", agent)));
    EXPECT_EQ(harness.log,
              (QStringList{"$ ssh quarn systemctl --user stop quarn-agent.service", "a", "b", "stderr: note 1",
                           "stderr: note 2", "exit 0"}));

    Harness failing({exited(5, "", "  Failed to stop x: Unit x not loaded.\n")});
    const auto outcome = failing.perform(ServiceCommand::stopLocalAgent("x"));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(description(outcome.error()), u"systemctl exited with code 5: Failed to stop x: Unit x not loaded.");
    EXPECT_EQ(failing.log.last(), u"exit 5");
}

TEST(ServiceCommandRunner, JudgesEachKindOfChildByItsStatus)
{
    const std::vector<std::tuple<ServiceCommand, ProcessLaunchOutcome, ServiceCommandError>> cases{
        {ServiceCommand::sshStartUnit("quarn", agent), exited(255, "", ""), ServiceCommandError::sshFailed(255, "")},
        {ServiceCommand::startVLLM(), exited(1, "", "\ncd: no such folder\n"),
         ServiceCommandError::sshFailed(1, "cd: no such folder")},
        {ServiceCommand::killLocalAgent("x"), exited(1, "", "No main process"),
         ServiceCommandError::launchctlFailed(1, "No main process")},
        {ServiceCommand::quitLocalApp("x"), exited(2, "", "pkill: bad\n"),
         ServiceCommandError::processKillFailed(2, "pkill: bad")},
    };
    for (const auto& [command, answer, error] : cases) {
        Harness harness({answer});
        const auto outcome = harness.perform(command);
        EXPECT_EQ(outcome, ServiceCommandOutcome(std::unexpected(error))) << harness.log.first().toStdString();
    }
    EXPECT_EQ(description(ServiceCommandFailure(ServiceCommandError::sshFailed(255, ""))),
              u"ssh exited with code 255: ");
}

TEST(ServiceCommandRunner, PkillFindingNothingMeansNotRunning)
{
    Harness harness({exited(1)});
    EXPECT_EQ(harness.perform(ServiceCommand::quitLocalApp("Sondrel")), u"Sondrel was not running");
}

TEST(ServiceCommandRunner, RestartStartsWhateverTheStopAnswered)
{
    for (const ProcessLaunchOutcome& stop :
         {exited(5, "", "Unit not loaded."), ProcessLaunchOutcome(std::unexpected(ProcessLauncherError::timeout()))}) {
        Harness harness({stop, exited(0)});
        EXPECT_EQ(harness.perform(ServiceCommand::restartLocalAgent("x")), u"x restarted");
        EXPECT_EQ(harness.launcher->calls().size(), 2);
    }
    Harness startFails({exited(0), exited(1, "", "Job for x.service failed.")});
    EXPECT_EQ(
        startFails.perform(ServiceCommand::restartLocalAgent("x")),
        ServiceCommandOutcome(std::unexpected(ServiceCommandError::launchctlFailed(1, "Job for x.service failed."))));
    EXPECT_EQ(startFails.log,
              (QStringList{"$ systemctl --user restart x", "exit 0", "stderr: Job for x.service failed.", "exit 1"}));
}

TEST(ServiceCommandRunner, LauncherErrorsPassUnchangedAndUnlogged)
{
    for (const ProcessLauncherError& error :
         {ProcessLauncherError::timeout(), ProcessLauncherError::executableMissing("/usr/bin/ssh")}) {
        Harness harness({std::unexpected(error)});
        EXPECT_EQ(harness.perform(ServiceCommand::sshStopUnit("quarn", agent)),
                  ServiceCommandOutcome(std::unexpected(error)));
        EXPECT_EQ(harness.log, QStringList{"$ ssh quarn systemctl --user stop quarn-agent.service"});
    }
}

TEST(ServiceCommandRunner, URLTheOpenerRefusesFails)
{
    Harness harness({}, false);
    const QUrl url("http://127.0.0.1:8767/");
    const auto outcome = harness.perform(ServiceCommand::openURL(url));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(description(outcome.error()), u"Could not open http://127.0.0.1:8767/");
    EXPECT_EQ(harness.opened, QList<QUrl>{url});
    EXPECT_EQ(harness.log, QStringList{"$ open http://127.0.0.1:8767/"});

    Harness opening;
    ASSERT_TRUE(opening.perform(ServiceCommand::openURL(url)));
    EXPECT_EQ(opening.log.last(), u"opened http://127.0.0.1:8767/");
}

// A host ssh would read as an option, a unit outside systemd's names and a pkill option in place of a
// program name never reach a child.
TEST(ServiceCommandRunner, RefusesHostileValuesBeforeStartingAnything)
{
    const QString longName = QString(252, u'a') + QStringLiteral(".service");
    const QList<ServiceCommand> hostile{
        ServiceCommand::sshStartUnit("quarn", "x.service; touch pwned"),
        ServiceCommand::sshStopUnit("quarn", "$(touch pwned)"),
        ServiceCommand::sshKillUnit("quarn", "-Hevil"),
        ServiceCommand::sshRestartUnit("quarn", ""),
        ServiceCommand::sshRestartUnit("quarn", "café.service"),
        ServiceCommand::sshRestartUnit("quarn", longName),
        ServiceCommand::sshStartUnit("-oProxyCommand=touch pwned", agent),
        ServiceCommand::sshStartUnit("", agent),
        ServiceCommand::sshStartUnit("quarn extra", agent),
        ServiceCommand::sshStartUnit("quarn\nx", agent),
        ServiceCommand::startLocalAgent("--all"),
        ServiceCommand::killLocalAgent("a b"),
        ServiceCommand::restartLocalAgent("x;y"),
        ServiceCommand::quitLocalApp("-s0"),
    };
    for (const ServiceCommand& command : hostile) {
        Harness harness;
        const auto outcome = harness.perform(command);
        ASSERT_FALSE(outcome);
        EXPECT_TRUE(std::holds_alternative<ServiceCommandError>(outcome.error()));
        EXPECT_EQ(std::get<ServiceCommandError>(outcome.error()).kind, ServiceCommandError::Kind::refused);
        EXPECT_TRUE(description(outcome.error()).startsWith(u"Refused")) << description(outcome.error()).toStdString();
        EXPECT_TRUE(harness.launcher->calls().isEmpty()) << harness.launcher->calls().first();
        EXPECT_TRUE(harness.log.isEmpty());
    }

    GatewayConfig config;
    config.quarnHost = QStringLiteral("-oProxyCommand=touch pwned");
    const auto launcher = std::make_shared<FakeLauncher>();
    DefaultServiceCommandRunner runner(launcher, config, inferenceTimeout, [](const QUrl&) { return true; });
    for (const ServiceCommand& command :
         {ServiceCommand::startVLLM(), ServiceCommand::stopVLLM(), ServiceCommand::selectModel(2)})
        EXPECT_FALSE(runner.perform(command).result());
    EXPECT_TRUE(launcher->calls().isEmpty());
    EXPECT_EQ(longName.size(), 260);
    EXPECT_TRUE(Harness().perform(ServiceCommand::sshStartUnit("quarn", QString(247, u'a') + ".service")));
}

TEST(ServiceCommandRunner, ModelManagerLinesQuoteTheRootAndKeepHomeForTheServer)
{
    GatewayConfig config;
    config.quarnInferenceRoot = QStringLiteral("~/inference dir");
    const auto launcher = std::make_shared<FakeLauncher>();
    DefaultServiceCommandRunner runner(launcher, config, inferenceTimeout, [](const QUrl&) { return true; });
    ASSERT_TRUE(runner.perform(ServiceCommand::stopVLLM()).result());
    EXPECT_EQ(launcher->calls().first().arguments,
              (QStringList{"quarn",
                           "cd \"$HOME\"'/inference dir' && \"$HOME\"'/inference dir/.venv/bin/python' -m "
                           "model_manager.manager down"}));
}

struct GutterCase {
    const char* name;
    std::optional<ServiceCommand> command;
    bool inFlight;
    GutterPresentation expected;
};

class GutterPresentationCases : public ::testing::TestWithParam<GutterCase> { };

TEST_P(GutterPresentationCases, FollowTheCommandAlone)
{
    const GutterCase& c = GetParam();
    std::optional<ServiceAction> action;
    if (c.command)
        action = ServiceAction{QStringLiteral("Any label"), {ServiceStatus::State::up}, *c.command, true};
    EXPECT_EQ(GutterPresentation::make(action, c.inFlight), c.expected);
}

GutterPresentation button(const char* symbol, const char* verb, bool destructive)
{
    return GutterPresentation::button(symbol, verb, destructive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    GutterPresentationCases,
    ::testing::Values(
        GutterCase{"NoActionBusy", std::nullopt, true, GutterPresentation::busy()},
        GutterCase{"NoActionPlaceholder", std::nullopt, false, GutterPresentation::placeholder()},
        GutterCase{"SelectModel", ServiceCommand::selectModel(1), false, GutterPresentation::placeholder()},
        GutterCase{"SelectModelInFlight", ServiceCommand::selectModel(1), true, GutterPresentation::busy()},
        GutterCase{"Open", ServiceCommand::openURL(QUrl("http://x/")), false,
                   button("arrow.up.right.square", "Open", false)},
        GutterCase{"RestartRemote", ServiceCommand::sshRestartUnit("h", "u"), false,
                   button("arrow.clockwise", "Restart", false)},
        GutterCase{"RestartLocal", ServiceCommand::restartLocalAgent("l"), false,
                   button("arrow.clockwise", "Restart", false)},
        GutterCase{"StartVLLM", ServiceCommand::startVLLM(), false, button("play.fill", "Start", false)},
        GutterCase{"StartRemote", ServiceCommand::sshStartUnit("h", "u"), false, button("play.fill", "Start", false)},
        GutterCase{"QuitIsAStop", ServiceCommand::quitLocalApp("x"), false, button("stop.fill", "Stop", true)},
        GutterCase{"StopVLLM", ServiceCommand::stopVLLM(), false, button("stop.fill", "Stop", true)},
        GutterCase{"KillLocal", ServiceCommand::killLocalAgent("l"), false, button("xmark.octagon", "Kill", true)},
        GutterCase{"KillRemote", ServiceCommand::sshKillUnit("h", "u"), false, button("xmark.octagon", "Kill", true)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceAction, AppliesInItsStatesOnly)
{
    const ServiceAction action{
        "Start", {ServiceStatus::State::up, ServiceStatus::State::down}, ServiceCommand::startVLLM(), true};
    EXPECT_TRUE(action.applies(ServiceStatus::State::down));
    EXPECT_FALSE(action.applies(ServiceStatus::State::unknown));
}

} // namespace
