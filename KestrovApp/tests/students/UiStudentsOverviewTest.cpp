// The students overview over a store whose collections the test answers and a ledger in the test's folder.
#include "QtPrinting.h"

#include "fairshare/FairShareLedger.h"
#include "fairshare/LedgerFile.h"
#include "screens/students/StudentsOverviewScreen.h"
#include "screens/students/cards/AutoNudgeCard.h"
#include "screens/students/cards/FairShareLeaderboard.h"
#include "screens/students/cards/OrivStyledButton.h"
#include "screens/students/cards/StudentRosterCard.h"
#include "support/ActionStore.h"
#include "views/NoticeView.h"
#include "views/SectionPanel.h"

#include <QDir>
#include <QLabel>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

struct SubtitleCase {
    qsizetype users;
    QString text;
};

class StudentsRosterSubtitle : public ::testing::TestWithParam<SubtitleCase> { };

TEST_P(StudentsRosterSubtitle, Reads)
{
    EXPECT_EQ(StudentsOverviewFigures::rosterSubtitleFor(GetParam().users), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         StudentsRosterSubtitle,
                         ::testing::Values(SubtitleCase{1, u"1 user visible"_s},
                                           SubtitleCase{12, u"12 users visible"_s},
                                           SubtitleCase{0, u"0 users visible"_s}));

// Users holding GPU memory on one server whose GPUs draw 1200 W, and a process of another user on a second one.
AppSnapshot lab(const QList<std::pair<QString, double>>& users, int tick = 0)
{
    AppSnapshot snapshot;
    snapshot.timestamp = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC).addSecs(2 * tick);
    ServerSummary server;
    server.name = u"node1"_s;
    GPUStat gpu;
    gpu.powerDrawW = 1200;
    server.gpus = {gpu};
    snapshot.servers = {server};
    UsageSummary summary;
    summary.serverName = u"node1"_s;
    for (const auto& [name, gigabytes] : users) {
        StudentUsage row;
        row.username = name;
        row.gpuMemoryGB = gigabytes;
        summary.students.append(row);
    }
    snapshot.usageSummaries = {summary};
    ProcessStat process;
    process.serverName = u"node2"_s;
    process.pid = 7;
    process.owner = u"carol"_s;
    process.kind = ProcessKind::training;
    snapshot.processes = {process};
    return snapshot;
}

TEST(StudentsOverviewFigures, EveryUserOfTheWholeSnapshotIsListed)
{
    const StudentsOverviewFigures figures = StudentsOverviewFigures::make(lab({{u"ada"_s, 30}, {u"bob"_s, 10}}));
    QStringList names;
    for (const StudentRosterFigures& user : figures.roster)
        names << user.username;
    EXPECT_EQ(names, (QStringList{u"ada"_s, u"bob"_s, u"carol"_s}));
    EXPECT_EQ(figures.rosterSubtitle, u"3 users visible"_s);
    EXPECT_FALSE(StudentsOverviewFigures::make({}).rosterSubtitle);
}

class UiStudentsOverview : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        ServerConfig alpha;
        alpha.id = QUuid::createUuid();
        alpha.name = u"node1"_s;
        alpha.host = u"node1.lab"_s;
        alpha.user = u"ada"_s;
        useServers({alpha});
        store();
    }

    void TearDown() override
    {
        m_gate.release(1000);
        m_view.reset();
        m_pool.waitForDone();
    }

    StudentsOverviewServices services(bool slow = false)
    {
        StudentsOverviewServices s;
        s.ledgerPath = m_path;
        s.pool = &m_pool;
        s.clock = [this] { return m_now; };
        if (slow) {
            s.read = [this](const QString& path) {
                m_reading = true;
                m_gate.acquire();
                return LedgerFile::read(path);
            };
        }
        return s;
    }

    void make(bool slow = false)
    {
        m_view = std::make_unique<StudentsOverviewView>(store(), services(slow));
        m_view->resize(1000, 900);
    }

    void showAndLoad()
    {
        m_view->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->ledger() != nullptr; }, 5000));
    }

    // One refresh of the store: the collection is answered with `snapshot`, which sets the snapshot and more.
    void refresh(const AppSnapshot& snapshot)
    {
        store().refresh(false);
        answerCollection(snapshot);
        QCoreApplication::processEvents();
    }

    QString m_path = m_dir.filePath(u"home/.kestrov/fairshare-ledger.json"_s);
    QDateTime m_now = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    QThreadPool m_pool;
    QSemaphore m_gate;
    std::atomic<bool> m_reading = false;
    std::unique_ptr<StudentsOverviewView> m_view;
};

TEST_F(UiStudentsOverview, ARefreshCreditsOneTickAndASecondShowingOrAHiddenScreenNone)
{
    make();
    showAndLoad();
    const qint64 afterShow = m_view->ingestCount();
    EXPECT_EQ(afterShow, 1);
    refresh(lab({{u"ada"_s, 30}, {u"bob"_s, 10}}));
    EXPECT_EQ(m_view->ingestCount(), afterShow + 1);
    EXPECT_EQ(m_view->rosterCards().size(), 3);

    m_view->hide();
    m_view->show();
    EXPECT_EQ(m_view->ingestCount(), afterShow + 1);

    m_view->hide();
    refresh(lab({{u"ada"_s, 30}}, 1));
    EXPECT_EQ(m_view->ingestCount(), afterShow + 1);
    // Shown again, the snapshot it missed is credited once.
    m_view->show();
    EXPECT_EQ(m_view->ingestCount(), afterShow + 2);
}

TEST_F(UiStudentsOverview, SnapshotsDuringASlowLoadAreCreditedInOrderAfterIt)
{
    make(true);
    m_view->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_reading.load(); }, 5000));
    EXPECT_TRUE(m_view->isLoadingLedger());
    ASSERT_TRUE(m_view->loadingLabel());
    EXPECT_EQ(m_view->loadingLabel()->text(), u"Loading the GPU-hour ledger…"_s);
    EXPECT_FALSE(m_view->nudgeCard());
    // The screen answers meanwhile: snapshots land on the roster and wait for the ledger.
    refresh(lab({{u"ada"_s, 30}, {u"bob"_s, 10}}));
    refresh(lab({{u"bob"_s, 30}}, 1));
    EXPECT_EQ(m_view->rosterCards().size(), 2);
    EXPECT_EQ(m_view->pendingIngests(), 3);
    EXPECT_EQ(m_view->ingestCount(), 0);

    m_gate.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->ledger() != nullptr; }, 5000));
    EXPECT_EQ(m_view->ingestCount(), 3);
    EXPECT_EQ(m_view->pendingIngests(), 0);
    EXPECT_FALSE(m_view->loadingLabel());
    ASSERT_TRUE(m_view->leaderboard());
    // ada's first tick, then bob's: both are on the books.
    EXPECT_EQ(m_view->ledger()->entries().size(), 2);
}

TEST_F(UiStudentsOverview, RemovingTheNudgeRemovesTheCardAndKeepsTheRoster)
{
    make();
    showAndLoad();
    refresh(lab({{u"ada"_s, 30}, {u"bob"_s, 10}}));
    ASSERT_TRUE(m_view->ledger()->pendingNudge());
    ASSERT_TRUE(m_view->nudgeCard());
    const QList<StudentRosterCard*> cards = m_view->rosterCards();
    m_view->nudgeCard()->dismissButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_view->nudgeCard());
    EXPECT_EQ(m_view->rosterCards(), cards);
}

TEST_F(UiStudentsOverview, WithoutUsersTheNoticeTakesTheRostersPlace)
{
    make();
    showAndLoad();
    EXPECT_TRUE(m_view->rosterPanel()->isHidden());
    EXPECT_FALSE(m_view->notice()->isHidden());
    // It speaks of the user's own servers, not of one lab's.
    EXPECT_EQ(m_view->notice()->messageLabel()->text(),
              u"Enable the telemetry agent on at least one server to collect usage summaries and process data."_s);
    refresh(lab({{u"ada"_s, 1}}));
    EXPECT_FALSE(m_view->rosterPanel()->isHidden());
    EXPECT_TRUE(m_view->notice()->isHidden());
    EXPECT_EQ(m_view->rosterPanel()->subtitle(), u"2 users visible"_s);
}

TEST_F(UiStudentsOverview, ADamagedFileIsMovedAsideAndANewOneWritten)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QFile damaged(m_path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"entries\": [");
    damaged.close();
    make();
    showAndLoad();
    m_view->ledger()->lastSave().waitForFinished();
    const QStringList aside
        = QDir(QFileInfo(m_path).absolutePath()).entryList({u"fairshare-ledger.json.damaged-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(m_path).absolutePath() + u'/' + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"entries\": ["));
    const auto read = LedgerFile::read(m_path);
    ASSERT_TRUE(read && *read);
    EXPECT_EQ(**read, m_view->ledger()->document());
}

} // namespace
} // namespace kestrov
