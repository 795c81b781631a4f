// The store's inference actions over a scripted runner: the admin-only refusal, the configuration
// check, the command each action sends, and the in-flight mark that a snapshot, a failure or the
// watchdog ends.
#include "QtPrinting.h"

#include "support/ActionStore.h"

#include "inference/InferenceCommand.h"
#include "store/InferenceInFlight.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kestrov::test::awaitFuture;

namespace {

ServerConfig managedServer(const std::optional<QString>& path = u"/opt/infer"_s)
{
    ServerConfig config;
    config.id = QUuid(u"6f1c2a9e-4b7d-4c3e-9a51-0d2e8f7b6a10"_s);
    config.name = u"gpu-1"_s;
    config.host = u"gpu-1.lab"_s;
    config.user = u"ops"_s;
    config.inferenceManagerPath = path;
    return config;
}

AppSnapshot withManager(std::optional<bool> running)
{
    AppSnapshot snapshot = AppSnapshot::empty([] { return QDateTime::currentDateTimeUtc(); });
    if (running) {
        ModelManager manager;
        manager.serverName = u"gpu-1"_s;
        manager.running = *running;
        snapshot.modelManagers.append(manager);
    }
    return snapshot;
}

using Action = std::function<QFuture<InferenceControlResult>(TelemetryStore&, const ServerConfig&)>;

struct ActionCase {
    const char* name;
    Action action;
    bool expectRunning;
    QString command; // as built for managedServer()
};

QList<ActionCase> actionCases()
{
    const QString path = u"/opt/infer"_s;
    const QString python = u"/opt/infer/.venv/bin/python"_s;
    return {
        {"start", [](TelemetryStore& s, const ServerConfig& c) { return s.startVLLM(c); }, true,
         InferenceCommand::start(path, python)},
        {"stop", [](TelemetryStore& s, const ServerConfig& c) { return s.stopVLLM(c); }, false,
         InferenceCommand::stop(path, python)},
        {"select 3", [](TelemetryStore& s, const ServerConfig& c) { return s.selectModel(3, c); }, true,
         InferenceCommand::select(3, path, python)},
        {"select auto", [](TelemetryStore& s, const ServerConfig& c) { return s.selectModel(std::nullopt, c); }, true,
         InferenceCommand::select(std::nullopt, path, python)},
    };
}

class InferenceControlActions : public test::ActionStoreTest {
protected:
    // An administrator: the role holds and the monitored user (ops) is the lab's administrator.
    void becomeAdministrator()
    {
        m_adminRoleHolds = true;
        m_administratorLogin = u"OPS"_s;
        useServers({managedServer()});
        store().setViewerRole(ViewerRole::admin);
        ASSERT_TRUE(store().isSuperuser());
    }

    // Sends the action and answers the refresh that follows it with `snapshot`.
    InferenceControlResult sendAndRefresh(const Action& action, const AppSnapshot& snapshot)
    {
        const qsizetype before = collectionCount();
        const QFuture<InferenceControlResult> result = action(store(), managedServer());
        EXPECT_TRUE(QTest::qWaitFor([&] { return collectionCount() > before; }, 5000));
        answerCollection(snapshot);
        return awaitFuture(result);
    }
};

} // namespace

TEST_F(InferenceControlActions, AUserIsRefusedWithoutACommandAndTheLineIsWrittenOnce)
{
    useServers({managedServer()});
    QSignalSpy changes(&store(), &TelemetryStore::changed);
    for (const ActionCase& c : actionCases()) {
        const InferenceControlResult result = awaitFuture(c.action(store(), managedServer()));
        EXPECT_FALSE(result.isSuccess) << c.name;
        EXPECT_EQ(result.message, u"Inference control is admin-only."_s) << c.name;
    }
    EXPECT_TRUE(m_runner->calls().isEmpty());
    EXPECT_TRUE(store().inferenceControlInFlight().isEmpty());
    EXPECT_EQ(store().lastError(), std::optional(u"Inference control is admin-only."_s));
    EXPECT_EQ(changes.count(), 1) << "an unchanged line is not published again";
}

TEST_F(InferenceControlActions, AnAdministratorNeedsAManagerPath)
{
    becomeAdministrator();
    for (const std::optional<QString>& path : {std::optional<QString>(), std::optional(u" \t\n"_s)}) {
        const InferenceControlResult result = awaitFuture(store().stopVLLM(managedServer(path)));
        EXPECT_FALSE(result.isSuccess);
        EXPECT_EQ(result.message, u"gpu-1 has no inferenceManagerPath configured."_s);
    }
    EXPECT_TRUE(m_runner->calls().isEmpty());
    EXPECT_EQ(store().lastError(), std::optional(u"gpu-1 has no inferenceManagerPath configured."_s));
}

TEST_F(InferenceControlActions, EachActionSendsItsCommandMarksTheServerAndAnswersAfterTheRefresh)
{
    becomeAdministrator();
    for (const ActionCase& c : actionCases()) {
        const qsizetype sentBefore = m_runner->calls().size();
        const qsizetype refreshesBefore = collectionCount();
        const QFuture<InferenceControlResult> result = c.action(store(), managedServer());
        EXPECT_TRUE(store().inferenceControlInFlight().contains(u"gpu-1"_s)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return collectionCount() > refreshesBefore; }, 5000)) << c.name;
        EXPECT_FALSE(result.isFinished()) << "the result waits for the refresh";
        ASSERT_EQ(m_runner->calls().size(), sentBefore + 1) << c.name;
        const test::ScriptedRunner::Call call = m_runner->calls().last();
        EXPECT_EQ(call.command, c.command) << c.name;
        EXPECT_EQ(call.timeoutSeconds, 45);
        EXPECT_EQ(call.server, managedServer()) << c.name;

        // A snapshot that shows the manager in the other state keeps the mark.
        answerCollection(withManager(!c.expectRunning));
        const InferenceControlResult sent = awaitFuture(result);
        EXPECT_TRUE(sent.isSuccess) << c.name;
        EXPECT_EQ(sent.message, u"gpu-1: command sent"_s);
        EXPECT_TRUE(store().inferenceControlInFlight().contains(u"gpu-1"_s)) << c.name;

        // A refresh that shows the expected state settles it.
        const QFuture<bool> refreshed = store().refresh(false);
        answerCollection(withManager(c.expectRunning));
        awaitFuture(refreshed);
        EXPECT_TRUE(store().inferenceControlInFlight().isEmpty()) << c.name;
    }
}

TEST_F(InferenceControlActions, ASentCommandClearsLastError)
{
    becomeAdministrator();
    awaitFuture(store().startVLLM(managedServer(u" "_s)));
    ASSERT_TRUE(store().lastError());
    EXPECT_TRUE(sendAndRefresh(&TelemetryStore::startVLLM, withManager(std::nullopt)).isSuccess);
    EXPECT_FALSE(store().lastError());
}

TEST_F(InferenceControlActions, AFailedCommandClearsTheMarkAndReportsTheRunnersError)
{
    becomeAdministrator();
    const RunnerError timedOut = RunnerError::platform(u"the model manager did not answer"_s);
    m_runner->setAnswer([&](const test::ScriptedRunner::Call&) { return CommandOutput(std::unexpected(timedOut)); });
    const InferenceControlResult result = awaitFuture(store().stopVLLM(managedServer()));
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.message, description(timedOut));
    EXPECT_EQ(store().lastError(), std::optional(description(timedOut)));
    EXPECT_TRUE(store().inferenceControlInFlight().isEmpty());
    EXPECT_EQ(collectionCount(), 0);
}

TEST_F(InferenceControlActions, WithoutTheExpectedStateTheWatchdogEndsTheWait)
{
    // Long enough that the checks before it never race it on a loaded machine.
    m_watchdog = 1500ms;
    becomeAdministrator();
    // The stop's snapshots keep showing the manager running, or show no manager at all.
    EXPECT_TRUE(sendAndRefresh(&TelemetryStore::stopVLLM, withManager(true)).isSuccess);
    const QFuture<bool> refreshed = store().refresh(false);
    answerCollection(withManager(std::nullopt));
    awaitFuture(refreshed);
    EXPECT_TRUE(store().inferenceControlInFlight().contains(u"gpu-1"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store().inferenceControlInFlight().isEmpty(); }, 10000));
}

TEST_F(InferenceControlActions, AnEarlierActionsWatchdogOrFailureLeavesALaterActionMarked)
{
    m_watchdog = 100ms;
    becomeAdministrator();
    EXPECT_TRUE(sendAndRefresh(&TelemetryStore::startVLLM, withManager(false)).isSuccess);

    // The later stop is still running when the start's watchdog fires.
    m_runner->hold(true);
    const QFuture<InferenceControlResult> stop = store().stopVLLM(managedServer());
    QTest::qWait(400);
    EXPECT_TRUE(store().inferenceControlInFlight().contains(u"gpu-1"_s))
        << "the start's watchdog ended the stop's wait";

    // A start that fails while a later stop runs leaves the stop's mark too.
    m_runner->setAnswer([](const test::ScriptedRunner::Call& call) {
        return call.command.contains(u" up"_s) ? CommandOutput(std::unexpected(RunnerError::platform(u"down"_s)))
                                               : CommandOutput(QString());
    });
    const QFuture<InferenceControlResult> failing = store().startVLLM(managedServer());
    const QFuture<InferenceControlResult> laterStop = store().stopVLLM(managedServer());
    m_runner->releaseOne(); // the first stop: sent
    m_runner->releaseOne(); // the start: fails
    EXPECT_FALSE(awaitFuture(failing).isSuccess);
    EXPECT_TRUE(store().inferenceControlInFlight().contains(u"gpu-1"_s));
    EXPECT_EQ(store().inferenceControlInFlight().size(), 1);

    m_runner->releaseOne(); // the later stop: sent
    answerCollection(withManager(true));
    answerCollection(withManager(true));
    awaitFuture(stop);
    awaitFuture(laterStop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return store().inferenceControlInFlight().isEmpty(); }, 5000))
        << "its own watchdog ends the later stop's wait";
}

TEST(InferenceInFlightTest, SettlesOnlyServersShownInTheExpectedStateAndClearsOnlyItsOwnMark)
{
    InferenceInFlight marks;
    const quint64 first = marks.mark(u"gpu-1"_s, true);
    marks.mark(u"gpu-2"_s, false);
    AppSnapshot snapshot = withManager(true);
    ModelManager other;
    other.serverName = u"gpu-2"_s;
    other.running = true;
    snapshot.modelManagers.append(other);
    snapshot.modelManagers.append(ModelManager{}); // a manager of no marked server

    EXPECT_TRUE(marks.settle(snapshot));
    EXPECT_EQ(marks.names(), QSet<QString>{u"gpu-2"_s});
    EXPECT_FALSE(marks.settle(snapshot));

    const quint64 again = marks.mark(u"gpu-2"_s, true);
    EXPECT_NE(again, first);
    EXPECT_EQ(marks.expectedRunning(u"gpu-2"_s), std::optional(true));
    EXPECT_FALSE(marks.clear(u"gpu-2"_s, first));
    EXPECT_FALSE(marks.clear(u"gpu-1"_s, first)) << "already settled";
    EXPECT_TRUE(marks.clear(u"gpu-2"_s, again));
    EXPECT_TRUE(marks.names().isEmpty());
    EXPECT_EQ(marks.expectedRunning(u"gpu-2"_s), std::nullopt);
}
