// The students overview over a real store collecting from the lab's server, whose stand-in agent reports the lab
// account holding most of a GPU's memory beside another student holding a little: the account is on the roster and,
// once a few passes are credited, at the head of the week's leaderboard.
//
// The usage row is the way in: an account seen only through its processes is credited with its first process in
// the table alone, and on the lab's server that is rarely the one holding GPU memory.
#include "QtPrinting.h"

#include "fairshare/FairShareLedger.h"
#include "screens/students/StudentsOverviewScreen.h"
#include "screens/students/cards/AutoNudgeCard.h"
#include "screens/students/cards/FairShareLeaderboard.h"
#include "support/LabAgentStore.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using test::awaitFuture;

class OnLabStudentsOverview : public test::LabAgentStoreTest {
protected:
    void TearDown() override
    {
        m_view.reset();
        LabAgentStoreTest::TearDown();
    }

    // The lab's export with the lab account holding `gigabytes` and the fixture's own student a little.
    QJsonObject exported(double gigabytes) const
    {
        QJsonObject document = labExport();
        QJsonObject usage = document.value(u"usage"_s).toObject();
        QJsonArray students = usage.value(u"students"_s).toArray();
        QJsonObject other = students.at(0).toObject();
        other.insert(u"gpuMemoryGB"_s, 1.0);
        QJsonObject own = other;
        own.insert(u"username"_s, m_server.user);
        own.insert(u"gpuMemoryGB"_s, gigabytes);
        usage.insert(u"students"_s, QJsonArray{other, own});
        document.insert(u"usage"_s, usage);
        return document;
    }

    bool onRoster(const QString& user) const
    {
        return std::ranges::any_of(m_view->figures().roster,
                                   [&](const StudentRosterFigures& row) { return row.username == user; });
    }

    QTemporaryDir m_dir;
    std::unique_ptr<StudentsOverviewView> m_view;
};

} // namespace

TEST_F(OnLabStudentsOverview, AnAccountHoldingMostGPUMemoryLeadsTheLeaderboard)
{
    ASSERT_TRUE(m_dir.isValid());
    const QJsonObject body = exported(70);
    ASSERT_FALSE(body.isEmpty());
    ASSERT_TRUE(startAgent(body));
    collectForReal();
    m_view = std::make_unique<StudentsOverviewView>(
        store(), StudentsOverviewServices{m_dir.filePath(u"fairshare-ledger.json"_s), {}, systemClock(), nullptr});
    m_view->resize(1000, 900);
    m_view->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->ledger() != nullptr; }, 10000));

    // Each pass the view sees is a tick of the lab's GPU power, shared by GPU memory.
    for (int pass = 0; pass < 3; ++pass)
        ASSERT_TRUE(awaitFuture(store().refresh(false), test::labRemoteWait)) << "pass " << pass;
    QCoreApplication::processEvents();

    EXPECT_TRUE(onRoster(m_server.user)) << "the lab account is not on the roster";
    const QList<FairShareEntry>& entries = m_view->ledger()->entries();
    ASSERT_EQ(entries.size(), 2) << "the passes credited no GPU hours; is the lab's GPU power drawn?";
    EXPECT_EQ(entries.first().username, m_server.user);
    EXPECT_EQ(entries.first().activeTicks, 3);
    EXPECT_GT(entries.first().gpuHours7d, 60 * entries.last().gpuHours7d);
    ASSERT_TRUE(m_view->leaderboard());
    const FairShareLeaderboardFigures& board = m_view->leaderboard()->figures();
    ASSERT_TRUE(board.ranked);
    ASSERT_EQ(board.bars.size(), 2);
    EXPECT_EQ(board.bars.first().username, m_server.user);
    EXPECT_EQ(board.bars.first().rankText, u"#1"_s);
}

} // namespace kestrov
