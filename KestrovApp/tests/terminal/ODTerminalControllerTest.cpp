// The terminal controller over a stand-in ssh on a real pseudo-terminal (see TerminalStandIn).
#include "support/TerminalStandIn.h"

#include "design/tokens/ODColor.h"
#include "recipes/TerminalRecipeCatalog.h"
#include "screens/terminal/ODTerminalStripFigures.h"
#include "ssh/TerminalSSHSession.h"
#include "support/HeldSecretStore.h"
#include "terminal/TerminalView.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::ScopedEnvironmentVariable;
using Kind = ODTerminalState::Kind;

namespace {

ServerConfig labServer()
{
    return test::standInServer();
}

ResolvedTerminalRecipe
recipe(const QString& id, TerminalRecipeImpact impact, const QString& command, QList<QString> unresolved = {})
{
    ResolvedTerminalRecipe resolved;
    resolved.recipe.id = id;
    resolved.recipe.impact = impact;
    resolved.command = command;
    resolved.unresolvedTokens = unresolved;
    return resolved;
}

class ODTerminalControllerTest : public test::TerminalStandInTest {
protected:
    // A controller whose password reads wait for the test, with `password` saved for the stand-in's server.
    std::unique_ptr<ODTerminalController> makeHeldController(const QString& password)
    {
        const ServerConfig server = labServer();
        EXPECT_TRUE(
            held->write(KeychainPasswordStore::serviceName(), KeychainPasswordStore::account(server), password.toUtf8())
                .result());
        return std::make_unique<ODTerminalController>(KeychainPasswordStore(held), sshProgram(), clock());
    }

    bool askpassScriptsLeft() const
    {
        return !QDir(runtime.path() + QStringLiteral("/kestrov")).entryList(QDir::Files).isEmpty();
    }

    // Outlives the controllers the tests make, so a read still held when one goes answers nobody.
    std::shared_ptr<test::HeldSecretStore> held = std::make_shared<test::HeldSecretStore>();
};

TEST(ODTerminalStateLabel, NamesEachStateAndTheExitCode)
{
    EXPECT_EQ(ODTerminalState::closed(std::nullopt).label(), u"Closed");
    EXPECT_EQ(ODTerminalState::closed(7).label(), u"Closed 7");
    EXPECT_EQ(ODTerminalState::closed(0).label(), u"Closed 0");
    EXPECT_EQ(ODTerminalState::idle().label(), u"Idle");
    EXPECT_EQ(ODTerminalState::starting().label(), u"Starting");
    EXPECT_EQ(ODTerminalState::live().label(), u"Live");
    EXPECT_NE(ODTerminalState::closed(0), ODTerminalState::closed(std::nullopt));
}

TEST_F(ODTerminalControllerTest, StartsStartingGoesLiveAndRunsTheSessionsArguments)
{
    auto controller = makeController();
    EXPECT_EQ(controller->state(), ODTerminalState::idle());
    controller->start(labServer());
    EXPECT_NE(controller->state(), ODTerminalState::idle());
    ASSERT_TRUE(waitForState(*controller, Kind::live));
    ASSERT_TRUE(waitForFile(QStringLiteral("env")));
    EXPECT_EQ(QString::fromUtf8(file(QStringLiteral("argv"))).split(u'\n', Qt::SkipEmptyParts),
              *TerminalSSHSession::makeArguments(labServer()));
    const QByteArray environment = file(QStringLiteral("env"));
    EXPECT_TRUE(environment.contains("TERM=xterm-256color\n"));
    EXPECT_TRUE(environment.contains("COLORTERM=truecolor\n"));
    EXPECT_FALSE(environment.contains("SSH_ASKPASS"));
    EXPECT_FALSE(controller->askpassPath());
    EXPECT_EQ(controller->cols(), controller->emulatorView()->columns());
    EXPECT_EQ(controller->rows(), controller->emulatorView()->rows());

    // A second start while live changes nothing.
    QSignalSpy states(controller.get(), &ODTerminalController::stateChanged);
    controller->start(labServer());
    EXPECT_EQ(controller->state(), ODTerminalState::live());
    EXPECT_TRUE(states.isEmpty());

    // Stopping a running child waits for its end report.
    controller->stop();
    EXPECT_EQ(controller->state(), ODTerminalState::live());
    ASSERT_TRUE(waitForState(*controller, Kind::closed));
}

// The code a child ends with tells a failure only when the user did not end it: a stop hangs ssh up, which answers
// with a code of its own (255, or the signal's) that must not read like a refused password.
TEST_F(ODTerminalControllerTest, AStopEndsAsAPlainCloseAndARealFailureKeepsItsCodeInRed)
{
    const struct {
        const char* name;
        const char* exitCode; // the stand-in ends at once with it; none: it runs until hung up
        bool stop;
        QString label;
        QColor color;
    } cases[] = {
        {"stopped by the user", nullptr, true, QStringLiteral("Closed"), ODColor::textTertiary},
        {"refused by the server", "255", false, QStringLiteral("Closed 255"), ODColor::red},
        {"ended cleanly by the remote side", "0", false, QStringLiteral("Closed 0"), ODColor::textTertiary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ScopedEnvironmentVariable> exitCode;
        if (c.exitCode)
            exitCode.emplace("KESTROV_STANDIN_EXIT", QByteArray(c.exitCode));
        auto controller = makeController();
        controller->start(labServer());
        if (c.stop) {
            ASSERT_TRUE(waitForState(*controller, Kind::live));
            ASSERT_TRUE(waitForFile(QStringLiteral("env")));
            controller->stop();
        }
        ASSERT_TRUE(waitForState(*controller, Kind::closed));
        EXPECT_EQ(controller->state().label(), c.label);
        EXPECT_EQ(ODTerminalStripRules::stateColor(controller->state()), c.color);
        EXPECT_EQ(controller->lastError(), std::nullopt);
        QFile::remove(folder.filePath(QStringLiteral("env")));
    }
}

TEST_F(ODTerminalControllerTest, TheRemoteEndShowsItsCodeAndStartAgainOpensANewSessionInTheSameView)
{
    ScopedEnvironmentVariable exitCode("KESTROV_STANDIN_EXIT", QByteArray("7"));
    auto controller = makeController();
    TerminalView* view = controller->emulatorView();
    controller->start(labServer());
    ASSERT_TRUE(waitForState(*controller, Kind::closed));
    EXPECT_EQ(controller->state().label(), u"Closed 7");
    QFile::remove(folder.filePath(QStringLiteral("argv")));

    controller->start(labServer());
    EXPECT_EQ(controller->lastError(), std::nullopt);
    ASSERT_TRUE(waitForFile(QStringLiteral("argv")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->state() == ODTerminalState::closed(7); }, 10000));
    EXPECT_EQ(controller->emulatorView(), view);
}

struct PasswordCase {
    const char* name;
    std::optional<QString> saved; // in the secret store
    bool storeFails;
    std::optional<QString> record;
    std::optional<QString> expected; // what askpass answers; none: no script at all
};

class ODTerminalControllerPasswords : public ODTerminalControllerTest,
                                      public ::testing::WithParamInterface<PasswordCase> { };

TEST_P(ODTerminalControllerPasswords, ReachSshOnlyThroughAskpassAndTheScriptLivesWithTheSession)
{
    ServerConfig server = labServer();
    server.password = GetParam().record;
    if (GetParam().saved)
        savePassword(*GetParam().saved, server);
    if (GetParam().storeFails)
        secrets->setFailure(SecretStoreError::accessDenied);

    auto controller = makeController();
    controller->start(server);
    ASSERT_TRUE(waitForState(*controller, Kind::live));
    ASSERT_TRUE(waitForFile(QStringLiteral("env")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file(QStringLiteral("env")).isEmpty(); }, 5000));
    const std::optional<QString> script = controller->askpassPath();
    if (!GetParam().expected) {
        EXPECT_FALSE(script);
        EXPECT_FALSE(file(QStringLiteral("env")).contains("SSH_ASKPASS"));
    } else {
        ASSERT_TRUE(script);
        EXPECT_TRUE(QFile::exists(*script));
        ASSERT_TRUE(waitForFile(QStringLiteral("askpass-answer")));
        EXPECT_EQ(QString::fromUtf8(file(QStringLiteral("askpass-answer"))), *GetParam().expected + u'\n');
        EXPECT_FALSE(file(QStringLiteral("askpass-script")).contains(GetParam().expected->toUtf8()));
    }
    for (const QByteArray& argument : file(QStringLiteral("argv")).split('\n')) {
        if (GetParam().expected && !argument.isEmpty()) {
            EXPECT_FALSE(argument.contains(GetParam().expected->trimmed().toUtf8()));
        }
    }

    controller->stop();
    ASSERT_TRUE(waitForState(*controller, Kind::closed));
    EXPECT_FALSE(controller->askpassPath());
    if (script) {
        EXPECT_FALSE(QFile::exists(*script));
    }
    EXPECT_EQ(controller->lastError(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Sources,
    ODTerminalControllerPasswords,
    ::testing::Values(PasswordCase{"savedKeptAsSaved", QStringLiteral("pw "), false, QStringLiteral("other"),
                                   QStringLiteral("pw ")},
                      PasswordCase{"blankRecordIsNone", std::nullopt, false, QStringLiteral("  "), std::nullopt},
                      PasswordCase{"noPasswordAtAll", std::nullopt, false, std::nullopt, std::nullopt},
                      PasswordCase{"storeErrorFallsBackToTheTrimmedRecord", QStringLiteral("pw"), true,
                                   QStringLiteral(" s3cret\n"), QStringLiteral("s3cret")},
                      PasswordCase{"emptySavedFallsBackToTheRecord", QStringLiteral(""), false, QStringLiteral("rec"),
                                   QStringLiteral("rec")}),
    [](const ::testing::TestParamInfo<PasswordCase>& info) { return std::string(info.param.name); });

TEST_F(ODTerminalControllerTest, AHostileRecordFailsTheStartWithoutAChildOrAScript)
{
    ServerConfig server = labServer();
    server.host = QStringLiteral("-oProxyCommand=touch /tmp/owned");
    server.password = QStringLiteral("secret");
    auto controller = makeController();
    controller->start(server);
    ASSERT_TRUE(waitForState(*controller, Kind::idle));
    ASSERT_TRUE(controller->lastError());
    EXPECT_FALSE(controller->lastError()->contains(u"secret"));
    EXPECT_FALSE(controller->askpassPath());
    EXPECT_FALSE(controller->emulatorView()->isRunning());
    EXPECT_TRUE(QDir(runtime.path() + QStringLiteral("/kestrov")).entryList(QDir::Files).isEmpty());
}

TEST_F(ODTerminalControllerTest, StopWhileThePasswordIsReadCancelsTheStartAndTheLateAnswerStartsNothing)
{
    auto controller = makeHeldController(QStringLiteral("pw"));
    QSignalSpy states(controller.get(), &ODTerminalController::stateChanged);
    controller->start(labServer());
    EXPECT_EQ(controller->state(), ODTerminalState::starting());
    controller->start(labServer()); // ignored while the first waits
    EXPECT_EQ(held->heldReads(), 1);

    controller->stop();
    EXPECT_EQ(controller->state(), ODTerminalState::closed(std::nullopt));
    held->releaseOne();
    QTest::qWait(200);

    EXPECT_EQ(controller->state(), ODTerminalState::closed(std::nullopt));
    EXPECT_EQ(states.size(), 2); // starting, closed
    EXPECT_FALSE(controller->emulatorView()->isRunning());
    EXPECT_FALSE(controller->askpassPath());
    EXPECT_FALSE(askpassScriptsLeft());
    EXPECT_TRUE(file(QStringLiteral("argv")).isEmpty());
    EXPECT_EQ(controller->lastError(), std::nullopt);
}

TEST_F(ODTerminalControllerTest, AStartAfterACancelledOneWaitsForItsOwnPassword)
{
    auto controller = makeHeldController(QStringLiteral("pw"));
    controller->start(labServer());
    controller->stop();
    controller->start(labServer());
    ASSERT_EQ(held->heldReads(), 2);

    // The cancelled start's answer arrives first and must not start the new session.
    held->releaseOne();
    QTest::qWait(200);
    EXPECT_EQ(controller->state(), ODTerminalState::starting());
    EXPECT_TRUE(file(QStringLiteral("argv")).isEmpty());

    held->releaseOne();
    ASSERT_TRUE(waitForState(*controller, Kind::live));
    ASSERT_TRUE(waitForFile(QStringLiteral("askpass-answer")));
    EXPECT_EQ(file(QStringLiteral("askpass-answer")), "pw\n");
    controller->stop();
    ASSERT_TRUE(waitForState(*controller, Kind::closed));
    EXPECT_FALSE(askpassScriptsLeft());
}

TEST_F(ODTerminalControllerTest, AControllerReleasedWhileThePasswordIsReadStartsNothing)
{
    auto controller = makeHeldController(QStringLiteral("pw"));
    controller->start(labServer());
    controller.reset();
    held->releaseOne();
    QTest::qWait(200);
    EXPECT_TRUE(file(QStringLiteral("argv")).isEmpty());
    EXPECT_FALSE(askpassScriptsLeft());
    // The fixture checks that no child was started and none is left.
}

TEST_F(ODTerminalControllerTest, AQuotedSendArrivesExactlyAsTypedAndWaitsForEnter)
{
    TerminalRecipe jobs;
    jobs.id = QStringLiteral("jobs.mine");
    jobs.commandTemplate = QStringLiteral("squeue -u <user> | grep \"$(id -un)\" && echo `date` > /dev/null");
    TerminalRecipeContext context;
    context.username = QStringLiteral("o'brien; rm -rf ~ $(reboot) \"x\"\t*");
    const ResolvedTerminalRecipe resolved = TerminalRecipeCatalog::resolve(jobs, context);
    ASSERT_TRUE(resolved.quotedValues);

    auto controller = makeController();
    controller->start(labServer());
    ASSERT_TRUE(waitForState(*controller, Kind::live));
    ASSERT_TRUE(waitForFile(QStringLiteral("raw")));
    ASSERT_TRUE(controller->send(resolved));

    // The value went in single-quoted, its own quote closed and escaped; no line break follows a quoted value.
    const QByteArray expected = "squeue -u 'o'\\''brien; rm -rf ~ $(reboot) \"x\"\t*' | grep \"$(id -un)\" && echo "
                                "`date` > /dev/null";
    ASSERT_TRUE(waitForFile(QStringLiteral("input"), expected.size()));
    QTest::qWait(100);
    EXPECT_EQ(file(QStringLiteral("input")), expected);
    EXPECT_EQ(controller->sends().value(QStringLiteral("jobs.mine")), (ODRecipeSend{now, false, 1}));
    controller->stop();
    ASSERT_TRUE(waitForState(*controller, Kind::closed));
}

TEST_F(ODTerminalControllerTest, SendsTypeTheCommandRecordHitsAndMoveTheFlash)
{
    auto controller = makeController();
    const auto snapshot
        = recipe(QStringLiteral("gpu.snapshot"), TerminalRecipeImpact::readOnly, QStringLiteral("nvidia-smi"));
    EXPECT_FALSE(controller->send(snapshot)); // idle
    controller->start(labServer());
    ASSERT_TRUE(waitForState(*controller, Kind::live));
    ASSERT_TRUE(waitForFile(QStringLiteral("raw")));

    ASSERT_TRUE(controller->send(snapshot));
    EXPECT_EQ(controller->flashedRecipeID(), QStringLiteral("gpu.snapshot"));
    now = now.addSecs(5);
    QTest::qWait(200);
    const auto kill = recipe(QStringLiteral("proc.kill"), TerminalRecipeImpact::mutating, QStringLiteral("kill -9 12"));
    ASSERT_TRUE(controller->send(kill));
    EXPECT_EQ(controller->flashedRecipeID(), QStringLiteral("proc.kill"));
    const auto tail = recipe(QStringLiteral("logs.tail"), TerminalRecipeImpact::readOnly,
                             QStringLiteral("tail -f <path>"), {QStringLiteral("<path>")});
    ASSERT_TRUE(controller->send(tail));
    now = now.addSecs(5);
    ASSERT_TRUE(controller->send(snapshot));

    const QByteArray expected = "nvidia-smi\nkill -9 12tail -f <path>nvidia-smi\n";
    ASSERT_TRUE(waitForFile(QStringLiteral("input"), expected.size()));
    EXPECT_EQ(file(QStringLiteral("input")), expected);
    const auto sends = controller->sends();
    EXPECT_EQ(sends.value(QStringLiteral("gpu.snapshot")), (ODRecipeSend{now, true, 2}));
    EXPECT_EQ(sends.value(QStringLiteral("proc.kill")), (ODRecipeSend{now.addSecs(-5), false, 1}));
    EXPECT_EQ(sends.value(QStringLiteral("logs.tail")).executed, false);

    // The flash stays with the latest send for its whole time, then clears.
    QTest::qWait(300);
    EXPECT_EQ(controller->flashedRecipeID(), QStringLiteral("gpu.snapshot"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->flashedRecipeID(); }, 1000));

    controller->stop();
    ASSERT_TRUE(waitForState(*controller, Kind::closed));
    EXPECT_FALSE(controller->send(snapshot));
    EXPECT_EQ(controller->sends().value(QStringLiteral("gpu.snapshot")).hits, 2);
}

TEST_F(ODTerminalControllerTest, DestroyingALiveControllerLeavesNoProcessAndNoScript)
{
    ServerConfig server = labServer();
    server.password = QStringLiteral("secret");
    auto controller = makeController();
    controller->start(server);
    ASSERT_TRUE(waitForState(*controller, Kind::live));
    const std::optional<QString> script = controller->askpassPath();
    ASSERT_TRUE(script);
    ASSERT_TRUE(QFile::exists(*script));
    controller.reset();
    EXPECT_FALSE(QFile::exists(*script));
    // The fixture checks that the child was ended and reaped.
}

} // namespace
