// The connection wizard's state and moves with a scripted world: the test answers the password save and each check
// in turn and reads the controller between the answers.
#include "TestFiles.h"
#include "wizard/ScriptedWizardServices.h"

#include "screens/wizard/ConnectionWizardController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const WizardDefaults labDefaults{u"lab.example.org"_s,      u"13110"_s, u"/scratch/events"_s, u"alerts@example.org"_s,
                                 u"/run/agent/test.sock"_s, 8766};

WizardCheckStatus passed(WizardCheckID check)
{
    return WizardCheckStatus::passed(title(check) + u" passed."_s);
}

WizardCheckStatus failed(WizardCheckID check)
{
    return WizardCheckStatus::failed(title(check) + u" failed."_s);
}

const QList<WizardCheckID> allChecks{WizardCheckID::reachable, WizardCheckID::sshAuth, WizardCheckID::agentHealth,
                                     WizardCheckID::agentCapabilities};

class ConnectionWizardTest : public ::testing::Test {
protected:
    ConnectionWizardTest()
        : wizard(
            script.services(),
            labDefaults,
            [this] { script.log.append(u"reachedDone"_s); },
            [this] { script.log.append(u"finished"_s); })
    {
    }

    // A valid form on the connect step.
    void fillForm()
    {
        wizard.getStarted();
        WizardConnectDraft draft = wizard.draft();
        draft.username = u"ana"_s;
        draft.password = u"s3cret "_s;
        wizard.setDraft(draft);
        ASSERT_TRUE(wizard.machine().isFormValid);
    }

    // Continue on the form, with the password save answered.
    void startRun()
    {
        wizard.startVerification();
        ASSERT_EQ(script.passwordAnswers.size(), 1u);
        script.answerPassword();
    }

    // Answers the checks in order: the first `passing` pass, the next fails, when there is one.
    void answerChecks(int passing)
    {
        for (int i = 0; i < allChecks.size() && i <= passing; ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000)) << "check " << i;
            EXPECT_EQ(wizard.status(allChecks[i]), WizardCheckStatus::running());
            script.answerCheck(i < passing ? passed(allChecks[i]) : failed(allChecks[i]));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.isVerifying(); }, 5000));
    }

    QList<WizardCheckStatus> statuses() const
    {
        QList<WizardCheckStatus> list;
        for (const WizardCheck& check : wizard.checks())
            list.append(check.status);
        return list;
    }

    test::ScriptedWizardServices script;
    ConnectionWizardController wizard;
};

TEST_F(ConnectionWizardTest, StartsOnWelcomeWithTheDefaultDraftAndPendingChecks)
{
    EXPECT_EQ(wizard.machine(), (WizardStateMachine{WizardStep::welcome, false, false}));
    EXPECT_EQ(wizard.draft().name, u"quarn"_s);
    EXPECT_EQ(wizard.draft().host, u"lab.example.org"_s);
    EXPECT_EQ(wizard.draft().username, QString());
    EXPECT_EQ(wizard.draft().portText, u"13110"_s);
    EXPECT_EQ(wizard.draft().authMethod, WizardAuthMethod::sshKey);
    EXPECT_EQ(wizard.draft().password, QString());
    EXPECT_EQ(statuses(), QList<WizardCheckStatus>(4, WizardCheckStatus::pending()));
    EXPECT_EQ(wizard.shownStep(), WizardPane::welcome);
    EXPECT_FALSE(wizard.isLaunching());
    EXPECT_EQ(wizard.launchProgress(), 0.0);
    EXPECT_EQ(wizard.launchStage(), QString());
}

TEST_F(ConnectionWizardTest, FormFlagFollowsEveryChangeOfTheDraft)
{
    wizard.getStarted();
    WizardConnectDraft draft = wizard.draft();
    draft.username = u"ana"_s;
    wizard.setDraft(draft);
    EXPECT_FALSE(wizard.machine().isFormValid) << "the password is still missing";
    draft.password = u"x"_s;
    wizard.setDraft(draft);
    EXPECT_TRUE(wizard.machine().isFormValid);
    draft.host = u"  "_s;
    wizard.setDraft(draft);
    EXPECT_FALSE(wizard.machine().isFormValid);
    EXPECT_EQ(wizard.machine().step, WizardStep::connect);
}

TEST_F(ConnectionWizardTest, ContinueWithFieldErrorsStaysOnTheFormAndStartsNothing)
{
    wizard.getStarted();
    QSignalSpy changes(&wizard, &ConnectionWizardController::changed);
    wizard.startVerification();
    EXPECT_EQ(wizard.machine().step, WizardStep::connect);
    EXPECT_FALSE(wizard.isVerifying());
    EXPECT_TRUE(script.log.isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ConnectionWizardTest, BackAndGetStartedKeepTheForm)
{
    fillForm();
    const WizardConnectDraft typed = wizard.draft();
    wizard.goBack();
    EXPECT_EQ(wizard.shownStep(), WizardPane::welcome);
    wizard.getStarted();
    EXPECT_EQ(wizard.shownStep(), WizardPane::connect);
    EXPECT_EQ(wizard.draft(), typed);
}

// The SSH check reads the saved password, so no check starts before the save has answered; a refused save is
// not shown and the checks go on.
TEST_F(ConnectionWizardTest, PasswordIsSavedAsTypedBeforeTheFirstCheckAndItsFailureIsSilent)
{
    fillForm();
    wizard.startVerification();
    EXPECT_EQ(wizard.machine().step, WizardStep::verify);
    EXPECT_TRUE(wizard.isVerifying());
    EXPECT_EQ(script.log, QStringList{u"password s3cret "_s});
    QTest::qWait(20);
    EXPECT_TRUE(script.checkAnswers.empty());
    EXPECT_EQ(wizard.status(WizardCheckID::reachable), WizardCheckStatus::pending());

    script.answerPassword(std::unexpected(KeychainPasswordError::unhandledStatus(5)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000));
    EXPECT_EQ(wizard.status(WizardCheckID::reachable), WizardCheckStatus::running());
    EXPECT_EQ(script.passwordRecords.first().id, script.checkRecords.first().id) << "one record for the whole run";
    EXPECT_FALSE(wizard.saveError());
}

class ConnectionWizardStopTest : public ConnectionWizardTest, public ::testing::WithParamInterface<int> { };

TEST_P(ConnectionWizardStopTest, FailureOfOneOfTheFirstThreeChecksStopsTheRun)
{
    const int failing = GetParam();
    fillForm();
    startRun();
    answerChecks(failing);

    QList<WizardCheckStatus> expected;
    for (int i = 0; i < allChecks.size(); ++i)
        expected.append(i < failing        ? passed(allChecks[i])
                            : i == failing ? failed(allChecks[i])
                                           : WizardCheckStatus::pending());
    EXPECT_EQ(statuses(), expected);
    EXPECT_EQ(script.checkRecords.size(), failing + 1) << "later checks never ran";
    const QString checkTitle = title(allChecks[failing]);
    EXPECT_EQ(wizard.verifyStoppedEarlyNote(),
              u"Stopped after \u201c"_s + checkTitle
                  + u"\u201d failed \u2014 later checks depend on it succeeding first."_s);
    EXPECT_EQ(wizard.machine(), (WizardStateMachine{WizardStep::verify, true, false}));
    EXPECT_TRUE(wizard.canRetry());
    EXPECT_TRUE(script.saved.isEmpty());

    wizard.editConnection();
    EXPECT_EQ(wizard.shownStep(), WizardPane::connect);
    EXPECT_EQ(statuses(), QList<WizardCheckStatus>(4, WizardCheckStatus::pending()));
    EXPECT_FALSE(wizard.verifyStoppedEarlyNote());
    EXPECT_FALSE(wizard.canRetry());
}

INSTANTIATE_TEST_SUITE_P(FirstThreeChecks, ConnectionWizardStopTest, ::testing::Values(0, 1, 2));

TEST_F(ConnectionWizardTest, FailingFourthCheckOffersRetryWithoutANote)
{
    fillForm();
    startRun();
    answerChecks(3);
    EXPECT_EQ(statuses(),
              (QList<WizardCheckStatus>{passed(allChecks[0]), passed(allChecks[1]), passed(allChecks[2]),
                                        failed(allChecks[3])}));
    EXPECT_FALSE(wizard.verifyStoppedEarlyNote());
    EXPECT_TRUE(wizard.canRetry());
    EXPECT_EQ(wizard.machine().step, WizardStep::verify);
    EXPECT_FALSE(script.log.contains(u"reachedDone"_s));
    EXPECT_TRUE(script.saved.isEmpty());
}

TEST_F(ConnectionWizardTest, RetryRunsAgainFromPendingWithARecordOfANewID)
{
    fillForm();
    startRun();
    answerChecks(1);
    const QUuid firstID = script.checkRecords.first().id;

    wizard.startVerification();
    EXPECT_EQ(statuses(), QList<WizardCheckStatus>(4, WizardCheckStatus::pending()));
    EXPECT_FALSE(wizard.verifyStoppedEarlyNote());
    EXPECT_TRUE(wizard.isVerifying());
    EXPECT_FALSE(wizard.canRetry());
    script.answerPassword();
    answerChecks(4);
    EXPECT_NE(script.checkRecords.last().id, firstID);
    ASSERT_EQ(script.saved.size(), 1);
    EXPECT_EQ(script.saved.first().id, script.checkRecords.last().id);
}

// The shell drops the wizard the moment the server list is no longer empty, so the wizard holds it first.
TEST_F(ConnectionWizardTest, AllChecksPassingSavesTheRecordAndReachesDone)
{
    fillForm();
    QSignalSpy changes(&wizard, &ConnectionWizardController::changed);
    startRun();
    answerChecks(4);
    EXPECT_EQ(statuses(),
              (QList<WizardCheckStatus>{passed(allChecks[0]), passed(allChecks[1]), passed(allChecks[2]),
                                        passed(allChecks[3])}));
    EXPECT_EQ(script.log.mid(script.log.size() - 2), (QStringList{u"reachedDone"_s, u"save quarn"_s}));
    ASSERT_EQ(script.saved.size(), 1);
    EXPECT_EQ(wizard.savedServer(), script.saved.first());
    EXPECT_EQ(script.saved.first().id, script.checkRecords.first().id);
    EXPECT_EQ(wizard.machine(), (WizardStateMachine{WizardStep::done, true, true}));
    EXPECT_FALSE(wizard.isVerifying());
    EXPECT_EQ(wizard.shownStep(), WizardPane::done);
    EXPECT_FALSE(wizard.verifyStoppedEarlyNote());
    EXPECT_GE(changes.count(), 6) << "a change as each check starts, and at the end";
}

TEST_F(ConnectionWizardTest, UnsavedRecordStaysOnVerifyWithTheStoresLine)
{
    script.saveFailure = u"Could not save SSH server: Permission denied"_s;
    fillForm();
    startRun();
    answerChecks(4);
    EXPECT_EQ(wizard.saveError(), u"Could not save SSH server: Permission denied"_s);
    EXPECT_EQ(wizard.machine().step, WizardStep::verify);
    EXPECT_FALSE(wizard.machine().verifySucceeded);
    EXPECT_FALSE(wizard.savedServer());
    EXPECT_EQ(statuses(),
              (QList<WizardCheckStatus>{passed(allChecks[0]), passed(allChecks[1]), passed(allChecks[2]),
                                        passed(allChecks[3])}));
    EXPECT_TRUE(wizard.canRetry());

    script.saveFailure.reset();
    wizard.startVerification();
    EXPECT_FALSE(wizard.saveError()) << "a retry starts a whole new run";
    script.answerPassword();
    answerChecks(4);
    EXPECT_EQ(wizard.machine().step, WizardStep::done);
    EXPECT_EQ(script.log.filter(u"reachedDone"_s).size(), 2);
}

// Every run saves the typed password before its checks. A run that makes no record (a check fails, the list cannot
// be written, the wizard closes meanwhile) removes it again, unless a record signs in with that account; a run that
// makes one keeps it.
TEST_F(ConnectionWizardTest, ARunThatMakesNoRecordTakesItsPasswordAway)
{
    fillForm();
    startRun();
    answerChecks(1);
    ASSERT_EQ(script.forgotten.size(), 1);
    EXPECT_EQ(script.forgotten.first(), script.passwordRecords.first());

    script.accountsInUse << KeychainPasswordStore::account(script.passwordRecords.first());
    wizard.startVerification();
    script.answerPassword();
    answerChecks(3);
    EXPECT_EQ(script.forgotten.size(), 1) << "a record uses the account";
    script.accountsInUse.clear();

    script.saveFailure = u"Could not save SSH server: Permission denied"_s;
    wizard.startVerification();
    script.answerPassword();
    answerChecks(4);
    ASSERT_EQ(script.forgotten.size(), 2);
    EXPECT_EQ(script.forgotten.last(), script.passwordRecords.last());

    script.saveFailure.reset();
    wizard.startVerification();
    script.answerPassword();
    answerChecks(4);
    EXPECT_EQ(wizard.machine().step, WizardStep::done);
    EXPECT_EQ(script.forgotten.size(), 2) << "the saved record signs in with it";
}

TEST_F(ConnectionWizardTest, AWizardClosedDuringARunTakesItsPasswordAway)
{
    test::ScriptedWizardServices closing;
    {
        ConnectionWizardController run(
            closing.services(), labDefaults, [] {}, [] {});
        run.getStarted();
        WizardConnectDraft draft = run.draft();
        draft.username = u"ana"_s;
        draft.password = u"s3cret"_s;
        run.setDraft(draft);
        run.startVerification();
        closing.answerPassword();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !closing.checkAnswers.empty(); }, 5000));
    }
    ASSERT_EQ(closing.forgotten.size(), 1);
    EXPECT_EQ(closing.forgotten.first(), closing.passwordRecords.first());
}

TEST_F(ConnectionWizardTest, EditConnectionIsRefusedWhileARunIsUnderWay)
{
    fillForm();
    startRun();
    wizard.editConnection();
    EXPECT_EQ(wizard.machine().step, WizardStep::verify);
    wizard.startVerification();
    EXPECT_EQ(script.passwordRecords.size(), 1) << "no second run beside the first";
}

// The wizard may go while a check is still running: its answer then lands nowhere.
TEST(ConnectionWizardLifetime, AnswerAfterTheWizardHasGoneIsDropped)
{
    test::ScriptedWizardServices script;
    auto wizard = std::make_unique<ConnectionWizardController>(
        script.services(), labDefaults, [] {}, [] {});
    wizard->getStarted();
    WizardConnectDraft draft = wizard->draft();
    draft.username = u"ana"_s;
    draft.password = u"x"_s;
    wizard->setDraft(draft);
    wizard->startVerification();
    script.answerPassword();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000));
    wizard.reset();
    script.answerCheck(WizardCheckStatus::passed(u"late"_s));
    QTest::qWait(20);
    EXPECT_EQ(script.checkRecords.size(), 1);
}

struct KeyCase {
    const char* label;
    bool rsa;
    bool ed25519;
    QString expected;
};

class DefaultKeyPathTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(DefaultKeyPathTest, FirstExistingKeyKeepsItsTilde)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(u".ssh"_s));
    const auto touch = [&](const QString& name) {
        QFile file(home.filePath(u".ssh/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    if (GetParam().rsa)
        touch(u"id_rsa"_s);
    if (GetParam().ed25519)
        touch(u"id_ed25519"_s);
    EXPECT_EQ(ConnectionWizardController::defaultKeyPath(home.path()), GetParam().expected);
    EXPECT_EQ(ConnectionWizardController::defaultDraft(labDefaults, home.path()).keyPath, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Keys,
                         DefaultKeyPathTest,
                         ::testing::Values(KeyCase{"neither", false, false, u"~/.ssh/id_rsa"_s},
                                           KeyCase{"onlyEd25519", false, true, u"~/.ssh/id_ed25519"_s},
                                           KeyCase{"both", true, true, u"~/.ssh/id_rsa"_s}),
                         [](const auto& info) { return std::string(info.param.label); });

struct RecordCase {
    const char* label;
    WizardConnectDraft draft;
    QString name;
    QString host;
    QString user;
    qint64 port;
    std::optional<QString> identityFile;
};

class WizardRecordTest : public ::testing::TestWithParam<RecordCase> { };

TEST_P(WizardRecordTest, RecordIsBuiltFromTheTrimmedForm)
{
    test::ScriptedWizardServices script;
    ConnectionWizardController wizard(
        script.services(), labDefaults, [] {}, [] {});
    wizard.setDraft(GetParam().draft);
    const ServerConfig server = wizard.buildServerConfig();
    EXPECT_EQ(server.name, GetParam().name);
    EXPECT_EQ(server.host, GetParam().host);
    EXPECT_EQ(server.user, GetParam().user);
    EXPECT_EQ(server.port, GetParam().port);
    EXPECT_EQ(server.identityFile, GetParam().identityFile);

    // The rest is a new record of the deployment, with the agent on.
    ServerConfig expected;
    expected.id = server.id;
    expected.name = server.name;
    expected.host = server.host;
    expected.user = server.user;
    expected.port = server.port;
    expected.identityFile = server.identityFile;
    expected.agentEnabled = true;
    expected.agentPort = 8766;
    expected.agentUnixSocket = u"/run/agent/test.sock"_s;
    expected.agentEventDBRoot = u"/scratch/events"_s;
    expected.agentEventDBAlertEmail = u"alerts@example.org"_s;
    EXPECT_EQ(server, expected);
    EXPECT_FALSE(server.id.isNull());
    EXPECT_NE(wizard.buildServerConfig().id, server.id) << "a new id on every build";
}

INSTANTIATE_TEST_SUITE_P(
    Records,
    WizardRecordTest,
    ::testing::Values(
        RecordCase{
            "typed",
            {u" lab-a "_s, u" gpu1.lab "_s, u" ana "_s, u"22"_s, WizardAuthMethod::sshKey, u" ~/.ssh/k "_s, u"p"_s},
            u"lab-a"_s,
            u"gpu1.lab"_s,
            u"ana"_s,
            22,
            u"~/.ssh/k"_s},
        RecordCase{"blankNameTakesTheHost",
                   {u"  "_s, u" gpu1.lab "_s, u"ana"_s, u" 2222 "_s, WizardAuthMethod::sshKey, u"k"_s, u"p"_s},
                   u"gpu1.lab"_s,
                   u"gpu1.lab"_s,
                   u"ana"_s,
                   2222,
                   u"k"_s},
        RecordCase{"portThatIsNoNumber",
                   {u"n"_s, u"h"_s, u"ana"_s, u"22a"_s, WizardAuthMethod::sshKey, QString(), u"p"_s},
                   u"n"_s,
                   u"h"_s,
                   u"ana"_s,
                   22,
                   QString()},
        RecordCase{"agentMethodHasNoKey",
                   {u"n"_s, u"h"_s, u"ana"_s, u"2200"_s, WizardAuthMethod::agent, u"~/.ssh/k"_s, QString()},
                   u"n"_s,
                   u"h"_s,
                   u"ana"_s,
                   2200,
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

// The agent method needs no password, and an empty one is still saved before the checks.
TEST_F(ConnectionWizardTest, AgentMethodSavesTheEmptyPassword)
{
    wizard.getStarted();
    WizardConnectDraft draft = wizard.draft();
    draft.username = u"ana"_s;
    draft.authMethod = WizardAuthMethod::agent;
    draft.keyPath.clear();
    wizard.setDraft(draft);
    wizard.startVerification();
    EXPECT_EQ(script.log, QStringList{u"password "_s});
    EXPECT_FALSE(script.passwordRecords.first().identityFile);
}

TEST_F(ConnectionWizardTest, RailAndPaneFollowTheWalk)
{
    using R = WizardRailState;
    const auto rail = [&] {
        QList<R> states;
        for (WizardStep step : allWizardSteps())
            states.append(wizard.railState(step));
        return states;
    };
    EXPECT_EQ(rail(), (QList<R>{R::current, R::upcoming, R::upcoming, R::upcoming}));
    fillForm();
    EXPECT_EQ(rail(), (QList<R>{R::done, R::current, R::upcoming, R::upcoming}));
    startRun();
    EXPECT_EQ(rail(), (QList<R>{R::done, R::done, R::current, R::upcoming}));
    EXPECT_EQ(wizard.shownStep(), WizardPane::verify);
    answerChecks(4);
    EXPECT_EQ(rail(), (QList<R>{R::done, R::done, R::done, R::current}));
    EXPECT_EQ(wizard.shownStep(), WizardPane::done);
    wizard.showThemeStep();
    EXPECT_EQ(wizard.shownStep(), WizardPane::theme);
    wizard.startLaunch(false);
    EXPECT_EQ(wizard.shownStep(), WizardPane::launch);
    EXPECT_EQ(rail(), (QList<R>{R::done, R::done, R::done, R::current})) << "the last row is never done";
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.tourStepShown(); }, 10000));
    EXPECT_EQ(wizard.shownStep(), WizardPane::tour);
    wizard.finish();
    EXPECT_EQ(script.log.last(), u"finished"_s);
}

// The launch, once the record is saved: what each change showed, in order.
class ConnectionWizardLaunchTest : public ConnectionWizardTest {
protected:
    void reachDone()
    {
        fillForm();
        startRun();
        answerChecks(4);
        ASSERT_EQ(wizard.machine().step, WizardStep::done);
        wizard.showThemeStep();
        script.log.clear();
        QObject::connect(&wizard, &ConnectionWizardController::changed, &wizard, [this] {
            const QString line = u"%1 %2"_s.arg(wizard.launchStage()).arg(wizard.launchProgress());
            if (seen.isEmpty() || seen.last() != line)
                seen.append(line);
        });
    }

    bool awaitTour()
    {
        return QTest::qWaitFor([&] { return wizard.tourStepShown(); }, 10000);
    }

    QStringList seen;
};

TEST_F(ConnectionWizardLaunchTest, StagesRunInOrderAroundTheWorkAndEndOnTheTour)
{
    reachDone();
    QElapsedTimer clock;
    clock.start();
    wizard.startLaunch(true);
    EXPECT_TRUE(wizard.isLaunching());
    EXPECT_TRUE(wizard.launchReduceMotion());
    ASSERT_TRUE(awaitTour());
    EXPECT_GE(clock.elapsed(), 1600);
    EXPECT_FALSE(wizard.isLaunching());
    EXPECT_EQ(wizard.shownStep(), WizardPane::tour);
    EXPECT_EQ(script.log, (QStringList{u"refresh"_s, u"queue quarn"_s, u"refresh"_s}));
    EXPECT_EQ(seen,
              (QStringList{u" 0"_s, u"Saving your connection\u2026 0"_s, u"Saving your connection\u2026 0.2"_s,
                           u"Streaming first telemetry\u2026 0.2"_s, u"Streaming first telemetry\u2026 0.55"_s,
                           u"Warming the job queue\u2026 0.55"_s, u"Warming the job queue\u2026 0.8"_s,
                           u"Seeding charts\u2026 0.8"_s, u"Seeding charts\u2026 1"_s}));
}

TEST_F(ConnectionWizardLaunchTest, SecondLaunchIsIgnoredAndAFailingQueueStillReachesTheTour)
{
    script.queueFails = true;
    reachDone();
    wizard.startLaunch(false);
    wizard.startLaunch(true);
    EXPECT_FALSE(wizard.launchReduceMotion());
    ASSERT_TRUE(awaitTour());
    EXPECT_EQ(script.log, (QStringList{u"refresh"_s, u"queue quarn"_s, u"refresh"_s}));
    EXPECT_EQ(wizard.launchProgress(), 1.0);
    wizard.startLaunch(false);
    QTest::qWait(50);
    EXPECT_FALSE(wizard.isLaunching()) << "the launch runs once per wizard";
}

TEST_F(ConnectionWizardTest, LaunchWithoutARecordSkipsTheQueue)
{
    wizard.startLaunch(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.tourStepShown(); }, 10000));
    EXPECT_EQ(script.log, (QStringList{u"refresh"_s, u"refresh"_s}));
}

} // namespace
