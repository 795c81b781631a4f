// The processes screen against the lab's server over its real sshd, the real SSH runner and the store's own
// termination actions: a busy process of the lab account ended from its row, an idle one refused before any
// request, one that has already exited, and another account's process refused without a signal.
#include "QtPrinting.h"

#include "screens/processes/ODProcessKillButton.h"
#include "screens/processes/ODProcessKillCell.h"
#include "screens/processes/ODProcessPagerButton.h"
#include "screens/processes/ODProcessRow.h"
#include "screens/processes/ODProcessesScreen.h"
#include "support/LabActionStore.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::awaitFuture;
using kestrov::test::processGone;
using Reason = RemoteProcessTerminationFailureReason;
using Status = RemoteProcessTerminationStatus;

namespace {

constexpr int remoteWait = test::labRemoteWait;

class OnLabProcessesScreen : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        // A process above half a core counts as pressure on this server.
        m_server.wildProcessCPUThreshold = 50;
        collectForReal();
        m_screen = std::make_unique<ODProcessesScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        m_screen->resize(1100, 900);
    }

    void TearDown() override
    {
        m_screen.reset();
        LabActionStoreTest::TearDown();
    }

    // Collects from the lab until `ready` holds for the row of `pid`, then shows the viewer's snapshot.
    std::optional<ProcessStat> collectUntil(qint64 pid, const std::function<bool(const ProcessStat&)>& ready)
    {
        for (int pass = 0; pass < 12; ++pass) {
            if (!awaitFuture(store().refresh(false), remoteWait))
                continue;
            const std::optional<ProcessStat> found = test::processRow(store().visibleSnapshot(), pid);
            if (found && ready(*found)) {
                showStore();
                return found;
            }
            QTest::qWait(500);
        }
        return std::nullopt;
    }

    void showStore() { m_screen->setStageContext({store().visibleSnapshot(), store().visibleSnapshotHistory()}); }

    // The row of `pid`, turning the pages as a user would: other tests' processes of the lab account may come first.
    ODProcessRow* screenRow(qint64 pid) const
    {
        while (m_screen->shownPage().canGoBack())
            QTest::mouseClick(m_screen->previousButton(), Qt::LeftButton);
        while (true) {
            for (ODProcessRow* row : m_screen->rows()) {
                if (row->process().pid == pid)
                    return row;
            }
            if (!m_screen->shownPage().canGoForward())
                return nullptr;
            QTest::mouseClick(m_screen->nextButton(), Qt::LeftButton);
        }
    }

    // Waits for the outcome of the request for `process` and returns it.
    std::optional<RemoteProcessTerminationResult> outcome(const ProcessStat& process)
    {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return m_screen->requests().lastResult(process.id()).has_value(); }, remoteWait));
        return m_screen->requests().lastResult(process.id());
    }

    std::unique_ptr<ODProcessesScreen> m_screen;
};

} // namespace

TEST_F(OnLabProcessesScreen, ABusyProcessIsEndedFromItsRowAndLeavesTheTable)
{
    // Two compressing threads keep the process's CPU share above the threshold also on a busy machine.
    const qint64 pid = start(m_server, u"xz -T2 -0 -c </dev/zero"_s);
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
    EXPECT_EQ(m_runner->count(test::signalCommandMarker), 1);
    EXPECT_EQ(collectionCount(), collections + 1);
    showStore();
    EXPECT_FALSE(screenRow(pid)) << "the refresh after the signal no longer lists the process";
}

TEST_F(OnLabProcessesScreen, AnIdleProcessShowsADisabledButtonWithItsReason)
{
    const qint64 pid = start(m_server, u"sleep 600"_s);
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
    EXPECT_EQ(m_runner->count(test::signalCommandMarker), 0);
    EXPECT_FALSE(processGone(pid));
}

TEST_F(OnLabProcessesScreen, AProcessThatHasAlreadyExitedIsRejected)
{
    const qint64 pid = startSleeper(m_server);
    ASSERT_GT(pid, 0);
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
    EXPECT_EQ(m_runner->count(test::signalCommandMarker), 0);
}

TEST_F(OnLabProcessesScreen, AnotherAccountsProcessIsRefusedWithoutASignal)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    ServerConfig other = m_server;
    other.user = otherUser;
    const qint64 pid = startSleeper(other);
    ASSERT_GT(pid, 0);
    // The viewer's own snapshot never lists another account's process, so its row is read as the collector reads
    // the row it is asked to signal.
    const std::optional<ProcessStat> read = readRow(pid);
    ASSERT_TRUE(read);
    const ProcessStat row = *read;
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
    EXPECT_EQ(m_runner->count(test::signalCommandMarker), 0);
    EXPECT_FALSE(processGone(pid));
}
