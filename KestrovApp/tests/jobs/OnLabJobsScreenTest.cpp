// The jobs screen against the lab's real SLURM over its real sshd and the real SSH runner: jobs of the lab account
// and of a second account in one queue, the own job ended from its row with one scancel and nothing offered on the
// other's, and a server whose sessions lack squeue.
#include "QtPrinting.h"

#include "LabJobs.h"
#include "design/components/ODEmptyState.h"
#include "screens/jobs/ODJobTable.h"
#include "screens/jobs/ODJobsQueue.h"
#include "screens/jobs/ODJobsScreen.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

constexpr int remoteWait = test::labRemoteWait;

class OnLabJobsScreen : public test::LabJobsTest {
protected:
    void TearDown() override
    {
        m_screen.reset();
        LabJobsTest::TearDown();
    }

    void makeScreen()
    {
        m_screen
            = std::make_unique<ODJobsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}, m_runner});
        m_screen->resize(1100, 800);
        m_screen->show();
    }

    // Fetches the queue again, as new snapshots would, until `ready` holds.
    bool fetchUntil(const std::function<bool()>& ready)
    {
        return QTest::qWaitFor(
            [&] {
                if (ready())
                    return true;
                if (!m_screen->queue().isLoading())
                    m_screen->refresh();
                QTest::qWait(250);
                return false;
            },
            remoteWait);
    }

    const ODJobTableRow* row(const QString& id) const
    {
        for (const ODJobTableRow& r : m_screen->table()->rows()) {
            if (r.job.id == id)
                return &r;
        }
        return nullptr;
    }

    std::unique_ptr<ODJobsScreen> m_screen;
};

TEST_F(OnLabJobsScreen, ListsJobsOfTwoAccountsAndEndsTheOwnFromItsRowWithOneScancel)
{
    KESTROV_LAB_VALUE_OR_SKIP(slurm, "KESTROV_LAB_SLURM_CONF");
    Q_UNUSED(slurm);
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    ServerConfig other = m_server;
    other.user = otherUser;
    const QString own = submit(m_server, QStringLiteral("kestrov own <b>job</b>"));
    const QString theirs = submit(other, QStringLiteral("kestrov other job"));
    ASSERT_FALSE(own.isEmpty());
    ASSERT_FALSE(theirs.isEmpty());
    useServers({m_server});
    makeScreen();

    ASSERT_TRUE(fetchUntil([&] { return row(own) && row(theirs); }))
        << "the queue never listed both jobs: " << m_screen->queue().loadError().value_or(QString()).toStdString();
    EXPECT_EQ(row(own)->job.user, m_server.user);
    EXPECT_EQ(row(own)->job.name, QStringLiteral("kestrov own <b>job</b>"));
    EXPECT_TRUE(row(own)->isOwn);
    EXPECT_EQ(row(own)->figures.action, ODJobAction::buttons);
    EXPECT_EQ(row(theirs)->job.user, otherUser);
    EXPECT_EQ(row(theirs)->figures.action, ODJobAction::none);
    EXPECT_FALSE(m_screen->table()->buttonRect(theirs, ODJobTable::Button::cancel).isValid());

    ODJobTable* table = m_screen->table();
    ASSERT_TRUE(QTest::qWaitFor([table] { return table->height() >= table->sizeHint().height(); }));
    const QRect cancel = table->buttonRect(own, ODJobTable::Button::cancel);
    ASSERT_TRUE(cancel.isValid());
    QTest::mouseClick(m_screen->table(), Qt::LeftButton, {}, cancel.center());
    ASSERT_TRUE(fetchUntil([&] { return !row(own) && !m_screen->queue().isCanceling(own); }));
    EXPECT_EQ(m_runner->count(QStringLiteral("scancel ")), 1);
    EXPECT_EQ(m_screen->queue().cancelError(), std::nullopt);
    EXPECT_FALSE(queued(own));
    EXPECT_TRUE(queued(theirs)) << "the other account's job is untouched";
    EXPECT_TRUE(row(theirs));
}

TEST_F(OnLabJobsScreen, AServerWhoseSessionsLackSqueueShowsTheSSHExitInTheTable)
{
    KESTROV_LAB_VALUE_OR_SKIP(barePort, "KESTROV_LAB_BARE_SSH_PORT");
    ServerConfig bare = m_server;
    bare.port = barePort.toLongLong();
    useServers({bare});
    makeScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_screen->content() == ODJobsContent::loadFailed; }, remoteWait));
    const ODEmptyStateValue shown = m_screen->failedNotice()->value();
    EXPECT_EQ(shown.title, QStringLiteral("Couldn't load the queue"));
    EXPECT_TRUE(shown.hint.startsWith(QStringLiteral("SSH exited with code "))) << shown.hint.toStdString();
    EXPECT_TRUE(m_screen->table()->rows().isEmpty());
}

} // namespace
} // namespace kestrov
