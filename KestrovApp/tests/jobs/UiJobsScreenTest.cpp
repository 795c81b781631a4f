#include "JobsFixtures.h"
#include "SettleChains.h"
#include "design/components/ODEmptyState.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "screens/jobs/ODJobSubmitWizard.h"
#include "screens/jobs/ODJobTable.h"
#include "screens/jobs/ODJobsGPUStrip.h"
#include "screens/jobs/ODJobsQueue.h"
#include "screens/jobs/ODJobsScreen.h"
#include "support/ActionStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace jobs_test;
using test::ScriptedRunner;

// The jobs screen over a store of two servers, "alpha" (active) and "beta", both of the user "ana", and a scripted
// runner: squeue lists `queued`, scancel answers `cancelAnswer`; while holding, commands wait for the test.
class UiJobsScreen : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        m_alpha.id = QUuid::createUuid();
        m_alpha.name = QStringLiteral("alpha");
        m_alpha.host = QStringLiteral("alpha.lab");
        m_alpha.user = QStringLiteral("ana");
        m_beta = m_alpha;
        m_beta.id = QUuid::createUuid();
        m_beta.name = QStringLiteral("beta");
        useServers({m_alpha, m_beta});
        m_runner->setAnswer([this](const ScriptedRunner::Call& call) -> CommandOutput {
            if (isQueue(call.command))
                return queueOutput(call.remoteInput, queued);
            if (isCancel(call.command))
                return cancelAnswer;
            if (call.command.startsWith(QStringLiteral("sbatch ")))
                return QStringLiteral("Submitted batch job 104\n");
            if (isPartitionSize(call.command))
                return partitionAnswer;
            return QString();
        });
        screen = std::make_unique<ODJobsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}, m_runner});
        screen->resize(1100, 700);
    }

    void TearDown() override { screen.reset(); }

    // Lets answers land and the layout follow them: the table takes the height of its rows a few event-loop turns
    // after they come.
    void settle()
    {
        test::settleChains();
        ODJobTable* table = screen->table();
        EXPECT_TRUE(
            QTest::qWaitFor([table] { return table->isHidden() || table->height() >= table->sizeHint().height(); }));
    }

    qsizetype sent(bool (*kind)(const QString&)) const
    {
        const QList<ScriptedRunner::Call> calls = m_runner->calls();
        return std::ranges::count_if(calls, [kind](const ScriptedRunner::Call& call) { return kind(call.command); });
    }

    const ODJobTableRow* row(const QString& id) const
    {
        for (const ODJobTableRow& r : screen->table()->rows()) {
            if (r.job.id == id)
                return &r;
        }
        return nullptr;
    }

    ServerConfig m_alpha;
    ServerConfig m_beta;
    QList<SlurmJob> queued{
        job("101", "ana", SlurmJobState::running, 2), job("102", "kolbe"),
        job("103", "ana", SlurmJobState::pending, 1, QStringLiteral("<b>x</b><img src=/etc/passwd>"))};
    CommandOutput cancelAnswer = QString();
    CommandOutput partitionAnswer = QString();
    std::unique_ptr<ODJobsScreen> screen;
};

TEST_F(UiJobsScreen, ShowingFetchesTheQueueAndListsEveryUsersJobsWithActionsOnOwnRowsOnly)
{
    m_runner->hold(true);
    screen->show();
    EXPECT_EQ(sent(isQueue), 1);
    EXPECT_EQ(screen->content(), ODJobsContent::loading);
    EXPECT_EQ(screen->notice()->value().title, QStringLiteral("Loading queue…"));
    // The partition's size is asked beside the queue, and either may go out first.
    m_runner->releaseFirst(isQueue);
    settle();
    EXPECT_EQ(screen->content(), ODJobsContent::table);
    EXPECT_TRUE(screen->showsTable());
    EXPECT_FALSE(screen->showsCard());
    EXPECT_EQ(screen->subtitleLabel()->text(), QStringLiteral("SLURM queue · partition gpu · alpha"));
    EXPECT_TRUE(screen->submitButton()->isEnabled());
    EXPECT_EQ(screen->strip()->value().text, QStringLiteral("3 GPUs allocated · partition size unknown"))
        << "the partition's size is still being asked";
    ASSERT_EQ(screen->table()->rows().size(), 3);
    EXPECT_EQ(row(QStringLiteral("101"))->figures.action, ODJobAction::buttons);
    EXPECT_EQ(row(QStringLiteral("102"))->figures.action, ODJobAction::none);
    EXPECT_TRUE(screen->table()->buttonRect(QStringLiteral("101"), ODJobTable::Button::cancel).isValid());
    EXPECT_FALSE(screen->table()->buttonRect(QStringLiteral("102"), ODJobTable::Button::cancel).isValid());
}

// The strip counts the gpu partition's running jobs against the partition's GPUs as SLURM reports them, asked once
// per server and again only after a failed ask.
TEST_F(UiJobsScreen, TheStripCountsThePartitionsJobsAgainstItsReportedGPUs)
{
    SlurmJob elsewhere = job("105", "kolbe", SlurmJobState::running, 3);
    elsewhere.partition = QStringLiteral("cpu");
    queued.append(elsewhere);
    const struct {
        const char* name;
        CommandOutput answer;
        const char* text;
        qsizetype asks; // after two fetches
    } cases[] = {
        {"two nodes of four", QStringLiteral("2|gpu:a100:4(S:0-1)\n"), "3/8 GPUs allocated · 5 free", 1},
        {"no GPUs reported", QStringLiteral("1|(null)\n"), "3 GPUs allocated · partition size unknown", 1},
        {"sinfo failing", std::unexpected(RunnerError::platform(QStringLiteral("no sinfo"))),
         "3 GPUs allocated · partition size unknown", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        partitionAnswer = c.answer;
        const qsizetype before = sent(isPartitionSize);
        screen = std::make_unique<ODJobsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}, m_runner});
        screen->resize(1100, 700);
        screen->show();
        settle();
        EXPECT_EQ(screen->strip()->value().text, QString::fromUtf8(c.text));
        screen->refresh();
        settle();
        EXPECT_EQ(sent(isPartitionSize) - before, c.asks);
    }
    const QList<ScriptedRunner::Call> calls = m_runner->calls();
    const auto ask = std::ranges::find_if(calls, [](const auto& call) { return isPartitionSize(call.command); });
    ASSERT_NE(ask, calls.end());
    EXPECT_EQ(ask->command, SlurmClient::partitionGPUsCommand());
}

TEST_F(UiJobsScreen, ANewSnapshotFetchesAgainOnlyWhileShownAndOnlyForANewTimestamp)
{
    ODStageContext context;
    context.snapshot.timestamp = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    screen->setStageContext(context);
    EXPECT_EQ(sent(isQueue), 0) << "hidden: nothing is fetched";
    screen->show();
    settle();
    EXPECT_EQ(sent(isQueue), 1);
    screen->setStageContext(context);
    EXPECT_EQ(sent(isQueue), 1);
    context.snapshot.timestamp = context.snapshot.timestamp.addSecs(2);
    screen->setStageContext(context);
    settle();
    EXPECT_EQ(sent(isQueue), 2);
}

TEST_F(UiJobsScreen, ClickingCancelShowsTheSpinnerSendsOneScancelAndFetchesAgain)
{
    screen->show();
    settle();
    m_runner->hold(true);
    const QRect cancel = screen->table()->buttonRect(QStringLiteral("101"), ODJobTable::Button::cancel);
    QTest::mouseClick(screen->table(), Qt::LeftButton, {}, cancel.center());
    EXPECT_EQ(row(QStringLiteral("101"))->figures.action, ODJobAction::canceling);
    EXPECT_FALSE(screen->table()->buttonRect(QStringLiteral("101"), ODJobTable::Button::cancel).isValid());
    screen->cancelJob(row(QStringLiteral("101"))->job);
    EXPECT_EQ(sent(isCancel), 1);
    EXPECT_EQ(m_runner->calls().last().command, SlurmClient::cancelCommand(QStringLiteral("101")));
    queued.removeFirst();
    m_runner->releaseOne(); // scancel
    settle();
    m_runner->releaseOne(); // the refetch
    settle();
    EXPECT_EQ(sent(isQueue), 2);
    EXPECT_EQ(row(QStringLiteral("101")), nullptr);
    EXPECT_TRUE(screen->errorLabel()->isHidden());
}

TEST_F(UiJobsScreen, SubmitJobOpensTheWizardForTheActiveServerAndASubmissionFetchesTheQueueOnce)
{
    screen->show();
    settle();
    QTest::mouseClick(screen->submitButton(), Qt::LeftButton);
    ODJobSubmitWizard* wizard = screen->submitWizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(screen->isSubmitRequested());
    EXPECT_EQ(wizard->nameField()->text().section(u'-', 0, 0), QStringLiteral("ana"));
    QTest::mouseClick(screen->submitButton(), Qt::LeftButton);
    EXPECT_EQ(screen->submitWizard(), wizard) << "one wizard at a time";

    const qsizetype fetches = sent(isQueue);
    QTest::keyClicks(wizard->commandField()->editor(), QStringLiteral("python train.py"));
    QTest::mouseClick(wizard->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->state() == ODJobSubmitState::submitted; }));
    settle();
    EXPECT_EQ(sent(isQueue), fetches + 1);
    const QList<ScriptedRunner::Call> calls = m_runner->calls();
    const auto submitted = std::ranges::find_if(
        calls, [](const ScriptedRunner::Call& call) { return call.command.startsWith(QStringLiteral("sbatch ")); });
    ASSERT_NE(submitted, calls.end());
    EXPECT_EQ(submitted->server.id, m_alpha.id);

    QTest::mouseClick(wizard->doneButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->submitWizard() == nullptr; }));
    EXPECT_FALSE(screen->isSubmitRequested());
    EXPECT_EQ(sent(isQueue), fetches + 1);
}

TEST_F(UiJobsScreen, TabReachesTheRowButtonsAndSpacePressesThem)
{
    screen->show();
    settle();
    QSignalSpy logs(screen.get(), &ODJobsScreen::logRequested);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    screen->submitButton()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(screen->submitButton(), Qt::Key_Tab);
    ASSERT_TRUE(screen->table()->hasFocus());
    EXPECT_EQ(screen->table()->focusedAction(), (ODJobTable::Action{QStringLiteral("101"), ODJobTable::Button::log}));
    QTest::keyClick(screen->table(), Qt::Key_Space);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(screen->logRequest()->job.id, QStringLiteral("101"));
    EXPECT_EQ(screen->logRequest()->server.id, m_alpha.id);
    QTest::keyClick(screen->table(), Qt::Key_Tab);
    EXPECT_EQ(screen->table()->focusedAction(),
              (ODJobTable::Action{QStringLiteral("101"), ODJobTable::Button::cancel}));
    QTest::keyClick(screen->table(), Qt::Key_Space);
    EXPECT_EQ(sent(isCancel), 1);
}

TEST_F(UiJobsScreen, AFailedCancelStaysInRedAfterTheRefetch)
{
    screen->show();
    settle();
    cancelAnswer = std::unexpected(
        RunnerError::ssh(SSHError::nonZeroExit(1, QStringLiteral("scancel: error: Kill job error on job id 101"))));
    screen->cancelJob(row(QStringLiteral("101"))->job);
    settle();
    EXPECT_EQ(sent(isQueue), 2);
    EXPECT_FALSE(screen->errorLabel()->isHidden());
    EXPECT_EQ(screen->errorLabel()->text(),
              QStringLiteral("SSH exited with code 1: scancel: error: Kill job error on job id 101"));
    EXPECT_EQ(row(QStringLiteral("101"))->figures.action, ODJobAction::buttons);
}

TEST_F(UiJobsScreen, MarkupInANameOrAnErrorShowsAsWritten)
{
    screen->show();
    settle();
    EXPECT_EQ(row(QStringLiteral("103"))->figures.name, QStringLiteral("<b>x</b><img src=/etc/passwd>"));
    EXPECT_EQ(screen->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(screen->subtitleLabel()->textFormat(), Qt::PlainText);
}

TEST_F(UiJobsScreen, ASwitchOfServerChangesTheSubtitleAtOnceAndTakesTheOldRowsActions)
{
    screen->show();
    settle();
    m_runner->hold(true);
    ServerConfig off = m_alpha;
    off.isEnabled = false;
    ASSERT_TRUE(store().saveServer(off));
    EXPECT_EQ(screen->subtitleLabel()->text(), QStringLiteral("SLURM queue · beta")) << "beta's queue is not read yet";
    EXPECT_EQ(screen->strip()->value().text, QStringLiteral("GPU allocation unknown · queue not read"));
    ASSERT_EQ(screen->table()->rows().size(), 3) << "the old rows stay until the new server's queue lands";
    EXPECT_EQ(row(QStringLiteral("101"))->figures.action, ODJobAction::none);
    screen->cancelJob(row(QStringLiteral("101"))->job);
    EXPECT_EQ(sent(isCancel), 0);
}

TEST_F(UiJobsScreen, AFailedFirstFetchShowsTheErrorInTheTable)
{
    m_runner->setAnswer([](const ScriptedRunner::Call&) -> CommandOutput {
        return std::unexpected(RunnerError::ssh(SSHError::timeout()));
    });
    screen->show();
    settle();
    EXPECT_EQ(screen->content(), ODJobsContent::loadFailed);
    EXPECT_TRUE(screen->showsTable());
    EXPECT_FALSE(screen->failedNotice()->isHidden());
    EXPECT_EQ(
        screen->failedNotice()->value(),
        (ODEmptyStateValue{QStringLiteral("Couldn't load the queue"), QStringLiteral("The SSH command timed out.")}));
    EXPECT_TRUE(screen->errorLabel()->isHidden());
    // Nothing was read: no partition, no allocated or free GPUs.
    EXPECT_EQ(screen->subtitleLabel()->text(), QStringLiteral("SLURM queue · alpha"));
    EXPECT_EQ(screen->strip()->value().slotCount, 0);
    EXPECT_EQ(screen->strip()->value().text, QStringLiteral("GPU allocation unknown · queue not read"));
}

TEST_F(UiJobsScreen, AQueueWithNoJobIsEmptyAndNoError)
{
    queued.clear();
    screen->show();
    settle();
    EXPECT_EQ(screen->content(), ODJobsContent::empty);
    EXPECT_EQ(screen->notice()->value().title, QStringLiteral("Queue is empty"));
    EXPECT_TRUE(screen->errorLabel()->isHidden());
}

TEST_F(UiJobsScreen, AThousandsLongQueuePaintsOnlyTheRowsInSight)
{
    queued.clear();
    for (int i = 0; i < 5000; ++i)
        queued.append(job(QString::number(1000 + i), i % 3 ? QStringLiteral("kolbe") : QStringLiteral("ana")));
    screen->show();
    settle();
    ASSERT_EQ(screen->table()->rows().size(), 5000);
    screen->table()->repaint(QRect(0, 0, screen->table()->width(), 400));
    EXPECT_LE(screen->table()->paintedRows(), 400 / ODJobTable::rowHeight() + 2);
}

// Changes shown at once leave the table's transition untold; the first change that glides again starts from the
// rows as they stood: the row that goes fades out beside the one that stays.
TEST_F(UiJobsScreen, AChangeThatGlidesAfterChangesShownAtOnceStartsFromTheRowsShown)
{
    ODJobTable table(m_preferences);
    table.resize(900, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const auto rows = [](const QStringList& ids) {
        QList<ODJobTableRow> list;
        for (const QString& id : ids)
            list.append({job(id, QStringLiteral("kolbe")), false,
                         JobsFigures::row(job(id, QStringLiteral("kolbe")), false, false, true)});
        return list;
    };
    m_preferences.setReduceMotion(true);
    table.setRows(rows({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    table.setRows(rows({QStringLiteral("2"), QStringLiteral("3")}));
    table.repaint();
    EXPECT_EQ(table.paintedRows(), 2);

    m_preferences.setReduceMotion(false);
    table.setRows(rows({QStringLiteral("3")}));
    table.repaint();
    EXPECT_EQ(table.paintedRows(), 2);
    EXPECT_EQ(table.rowOf(QStringLiteral("3")), &table.rows().constFirst());
    EXPECT_EQ(table.rowOf(QStringLiteral("2")), nullptr);
}

} // namespace
} // namespace kestrov
