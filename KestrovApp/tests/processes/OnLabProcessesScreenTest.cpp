// The processes screen against the lab's server over its real sshd, the real SSH runner and the store's own
// termination actions: a busy process of the lab account ended from its row, an idle one refused before any
// request, one that has already exited, and another account's process refused without a signal.
#include "QtPrinting.h"

#include "LabEnvironment.h"
#include "screens/processes/ODProcessKillButton.h"
#include "screens/processes/ODProcessKillCell.h"
#include "screens/processes/ODProcessRow.h"
#include "screens/processes/ODProcessesScreen.h"
#include "support/ActionStore.h"

#include "ssh/SSHCommandRunner.h"
#include "termination/ProcessTermination.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::awaitFuture;
using Reason = RemoteProcessTerminationFailureReason;
using Status = RemoteProcessTerminationStatus;

namespace {

constexpr int remoteWait = 90000;
// Only the signal command prints this marker.
const QString signalMarker = u"__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__"_s;

bool processGone(qint64 pid)
{
    return !QFileInfo::exists(u"/proc/"_s + QString::number(pid));
}

class OnLabProcessesScreen : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
        KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
        KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_SSH_USER");
        KESTROV_LAB_VALUE_OR_SKIP(key, "KESTROV_LAB_SSH_KEY");
        m_server.id = QUuid::createUuid();
        m_server.name = u"kestrov-lab"_s;
        m_server.host = host;
        m_server.port = port.toLongLong();
        m_server.user = user;
        m_server.identityFile = key;
        m_server.processLimit = 5000;
        // A process above half a core counts as pressure on this server.
        m_server.wildProcessCPUThreshold = 50;
        m_runner = std::make_shared<test::ScriptedRunner>(m_ssh);
        useServers({m_server});
        m_collect = [this](const QList<ServerConfig>& servers) {
            CollectionContext context{m_runner, {}, KeychainPasswordStore(m_secrets), &m_addresses};
            context.retentionMemory = &m_retention;
            // The public-address lookup goes to a loopback port where nothing listens.
            context.sshAccess.publicAddressEndpoint = u"http://127.0.0.1:9/"_s;
            return RemoteTelemetryCollector(context).collect(servers);
        };
        m_screen = std::make_unique<ODProcessesScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        m_screen->resize(1100, 900);
    }

    void TearDown() override
    {
        m_screen.reset();
        for (const auto& [as, pid] : m_started)
            shellAs(
                as,
                u"kill -KILL %1 2>/dev/null; rm -f %2; true"_s.arg(pid).arg(m_gpuApps + u'/' + QString::number(pid)));
    }

    CommandOutput shellAs(const ServerConfig& as, const QString& command) const
    {
        return awaitFuture(m_ssh->runAsync(command, as, 60), remoteWait);
    }

    // Starts `program` as the account, under a parent that waits for it so it is reaped the moment it ends.
    qint64 start(const ServerConfig& as, const QString& program)
    {
        const CommandOutput pid = shellAs(
            as,
            u"f=$(mktemp) || exit 1; nohup bash -c '%1 </dev/zero >/dev/null & echo $! > \"$0\"; wait' \"$f\" "
            ">/dev/null 2>&1 </dev/null & for i in $(seq 200); do [ -s \"$f\" ] && break; sleep 0.05; done; "
            "cat \"$f\"; rm -f \"$f\""_s.arg(program));
        const std::optional<qint64> number = pid ? TextRules::readInt64(pid->trimmed()) : std::nullopt;
        if (!number)
            return 0;
        m_started.append({as, *number});
        return *number;
    }

    // The stand-in nvidia-smi shows the process holding 4096 MiB on GPU 0: enough pressure to be eligible.
    void holdGPUMemory(const ServerConfig& as, qint64 pid)
    {
        const CommandOutput registered
            = shellAs(as, u"printf '0 4096' > "_s + ShellQuote::quoted(m_gpuApps + u'/' + QString::number(pid)));
        ASSERT_TRUE(registered) << description(registered.error()).toStdString();
    }

    // Collects from the lab until `ready` holds for the row of `pid`, then shows the viewer's snapshot.
    std::optional<ProcessStat> collectUntil(qint64 pid, const std::function<bool(const ProcessStat&)>& ready)
    {
        for (int pass = 0; pass < 12; ++pass) {
            if (!awaitFuture(store().refresh(false), remoteWait))
                continue;
            const std::optional<ProcessStat> found = rowOf(store().visibleSnapshot(), pid);
            if (found && ready(*found)) {
                showStore();
                return found;
            }
            QTest::qWait(500);
        }
        return std::nullopt;
    }

    void showStore() { m_screen->setStageContext({store().visibleSnapshot(), store().visibleSnapshotHistory()}); }

    static std::optional<ProcessStat> rowOf(const AppSnapshot& snapshot, qint64 pid)
    {
        const auto found = std::ranges::find(snapshot.processes, pid, &ProcessStat::pid);
        return found == snapshot.processes.end() ? std::nullopt : std::optional(*found);
    }

    ODProcessRow* screenRow(qint64 pid) const
    {
        for (ODProcessRow* row : m_screen->rows()) {
            if (row->process().pid == pid)
                return row;
        }
        return nullptr;
    }

    // Waits for the outcome of the request for `process` and returns it.
    std::optional<RemoteProcessTerminationResult> outcome(const ProcessStat& process)
    {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return m_screen->requests().lastResult(process.id()).has_value(); }, remoteWait));
        return m_screen->requests().lastResult(process.id());
    }

    std::shared_ptr<const SSHCommandRunner> m_ssh
        = std::make_shared<SSHCommandRunner>(KeychainPasswordStore(std::make_shared<InMemorySecretStore>()));
    ServerConfig m_server;
    QString m_gpuApps = test::LabEnvironment::current().valueOr(u"KESTROV_LAB_GPU_APPS"_s, QString());
    QList<std::pair<ServerConfig, qint64>> m_started;
    RetentionAppendMemory m_retention;
    std::unique_ptr<ODProcessesScreen> m_screen;
};

} // namespace

TEST_F(OnLabProcessesScreen, ABusyProcessIsEndedFromItsRowAndLeavesTheTable)
{
    // Two compressing threads keep the process's CPU share above the threshold also on a busy machine.
    const qint64 pid = start(m_server, u"exec xz -T2 -0 -c"_s);
    ASSERT_GT(pid, 0);
    const std::optional<ProcessStat> row = collectUntil(pid, [](const ProcessStat& p) { return p.cpuPercent >= 50; });
    ASSERT_TRUE(row) << "pid " << pid << " never reached 50 % CPU in the lab's process table";
    ODProcessRow* shown = screenRow(pid);
    ASSERT_TRUE(shown);
    ODProcessKillButton* button = shown->killCell()->button();
    ASSERT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
    EXPECT_TRUE(button->toolTip().startsWith(u"Eligible for process termination: CPU "));
    const qsizetype collections = collectionCount();

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown->killCell()->cell().state, ODKillCellState::terminating);
    const std::optional<RemoteProcessTerminationResult> result = outcome(*row);

    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, Status::sent) << result->message.toStdString();
    EXPECT_EQ(shown->killCell()->cell().text, "sent");
    EXPECT_TRUE(processGone(pid));
    EXPECT_EQ(m_runner->count(signalMarker), 1);
    EXPECT_EQ(collectionCount(), collections + 1);
    showStore();
    EXPECT_FALSE(screenRow(pid)) << "the refresh after the signal no longer lists the process";
}

TEST_F(OnLabProcessesScreen, AnIdleProcessShowsADisabledButtonWithItsReason)
{
    const qint64 pid = start(m_server, u"exec sleep 600"_s);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(collectUntil(pid, [](const ProcessStat&) { return true; }));
    ODProcessRow* shown = screenRow(pid);
    ASSERT_TRUE(shown);
    ODProcessKillButton* button = shown->killCell()->button();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(),
              u"Refusing to signal pid %1 because it is below the configured CPU, RAM, and GPU "
              "pressure thresholds."_s.arg(pid));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(m_screen->requests().isTerminating(shown->process().id()));
    EXPECT_EQ(m_runner->count(signalMarker), 0);
    EXPECT_FALSE(processGone(pid));
}

TEST_F(OnLabProcessesScreen, AProcessThatHasAlreadyExitedIsRejected)
{
    const qint64 pid = start(m_server, u"exec sleep 600"_s);
    ASSERT_GT(pid, 0);
    holdGPUMemory(m_server, pid);
    const std::optional<ProcessStat> row
        = collectUntil(pid, [](const ProcessStat& p) { return p.gpuMemoryMB.value_or(0) > 0; });
    ASSERT_TRUE(row);
    ODProcessRow* shown = screenRow(pid);
    ASSERT_TRUE(shown && shown->killCell()->button()->isEnabled());
    ASSERT_TRUE(shellAs(m_server, u"kill -KILL %1"_s.arg(pid)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return processGone(pid); }, 10000));

    QTest::mouseClick(shown->killCell()->button(), Qt::LeftButton);
    const std::optional<RemoteProcessTerminationResult> result = outcome(*row);

    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, Status::rejected) << result->message.toStdString();
    EXPECT_EQ(result->failureReason, Reason::processNotFound);
    EXPECT_EQ(screenRow(pid)->killCell()->cell().text, "rejected");
    EXPECT_EQ(store().lastError(), std::optional(result->message));
    EXPECT_EQ(m_runner->count(signalMarker), 0);
}

TEST_F(OnLabProcessesScreen, AnotherAccountsProcessIsRefusedWithoutASignal)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    ServerConfig other = m_server;
    other.user = otherUser;
    const qint64 pid = start(other, u"exec sleep 600"_s);
    ASSERT_GT(pid, 0);
    holdGPUMemory(other, pid);
    // The viewer's own snapshot never lists another account's process, so its row is read as the collector reads
    // the row it is asked to signal.
    const ProcessTermination::CandidateOutcome read = awaitFuture(
        ProcessTermination::collectSignalCandidateProcess(
            CollectionContext{m_ssh, {}, KeychainPasswordStore(m_secrets), &m_addresses}, pid, m_server, false),
        remoteWait);
    ASSERT_TRUE(read && *read);
    const ProcessStat row = **read;
    ASSERT_EQ(row.owner, otherUser);
    ODStageContext context;
    context.snapshot.processes = {row};
    m_screen->setStageContext(context);
    ODProcessRow* shown = screenRow(pid);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->killCell()->button()->isEnabled());

    m_screen->performKill(row);
    const std::optional<RemoteProcessTerminationResult> result = outcome(row);

    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, Status::rejected);
    EXPECT_EQ(result->failureReason, Reason::notProcessOwner);
    EXPECT_EQ(m_runner->count(signalMarker), 0);
    EXPECT_FALSE(processGone(pid));
}
