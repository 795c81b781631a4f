// The user's view of the lab's server while another account works beside them: the user's training fills GPU 0 and
// the neighbour runs a job on the same GPU named after the user. The user sees the VRAM alert their training raises,
// naming their own run, and nothing of the neighbour's run: not in the view, not in the run passports, not in the
// notifications when it ends; with a log of the user's training that the discovery finds, and without any.
#include "QtPrinting.h"

#include "store/SnapshotScoping.h"
#include "support/LabActionStore.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using test::awaitFuture;

constexpr int remoteWait = test::labRemoteWait;

// The run of the account's processes on the lab's server: one per account, named after its training (other tests
// of the account may run theirs beside it).
const TrainingRun* runOf(const AppSnapshot& snapshot, const QString& account)
{
    const auto found = std::ranges::find(snapshot.runs, std::optional(account), &TrainingRun::owner);
    return found == snapshot.runs.end() ? nullptr : &*found;
}

const KestrovAlert* vramAlert(const AppSnapshot& snapshot, const QString& serverName)
{
    const auto found = std::ranges::find_if(snapshot.alerts, [&](const KestrovAlert& alert) {
        return alert.title == u"VRAM pressure" && alert.serverName == serverName;
    });
    return found == snapshot.alerts.end() ? nullptr : &*found;
}

class OnLabUserView : public test::LabActionStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    bool withLog() const { return GetParam(); }

    // Collects until `done` holds of the store, a few passes at the most.
    bool collectUntil(const std::function<bool()>& done)
    {
        for (int pass = 0; pass < 12; ++pass) {
            if (awaitFuture(store().refresh(false), remoteWait) && done())
                return true;
            QTest::qWait(500);
        }
        return false;
    }
};

} // namespace

TEST_P(OnLabUserView, TheGPUsFillerSeesItsAlertAndANeighboursRunNamedAfterItStaysOut)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    // The usual table: both jobs hold GPU memory, which keeps them among the rows however busy the machine is.
    m_server.processLimit = ServerConfig::defaultProcessLimit;
    collectForReal();
    ServerConfig neighbour = m_server;
    neighbour.user = otherUser;
    const QString user = m_server.user;
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString ownName = u"own-"_s + tag;
    const QString namedAfterUser = user + u'-' + tag;

    // The user's training, in a folder of its own that holds its log when the case has one.
    const CommandOutput folder = shell(u"mktemp -d"_s);
    ASSERT_TRUE(folder);
    const QString quotedFolder = ShellQuote::quoted(folder->trimmed());
    if (withLog()) {
        ASSERT_TRUE(shell(u"printf 'step 1 loss: 0.5\\nstep 2 loss: 0.25\\n' > "_s + quotedFolder + u"/train.log"_s));
    }
    const qint64 mine
        = start(m_server,
                u"cd "_s + quotedFolder + u" && exec python3 -c 'import time; time.sleep(600)' train.py --run_name "_s
                    + ownName);
    ASSERT_GT(mine, 0);
    ASSERT_TRUE(holdGPUMemory(m_server, mine, test::gpu0NearlyAllMiB));
    // The neighbour's job on the same GPU, named after the user.
    const qint64 theirs
        = start(neighbour, u"exec python3 -c 'import time; time.sleep(600)' train.py --run_name "_s + namedAfterUser);
    ASSERT_GT(theirs, 0);
    ASSERT_TRUE(holdGPUMemory(neighbour, theirs, 1024));

    ASSERT_TRUE(collectUntil([&] {
        const AppSnapshot& full = store().snapshot();
        const TrainingRun* own = runOf(full, user);
        const TrainingRun* their = runOf(full, otherUser);
        return own && their && their->name.contains(namedAfterUser) && vramAlert(full, m_server.name)
            && (!withLog() || !own->logTail.isEmpty());
    })) << "the runs, the log or the VRAM alert did not show";
    const AppSnapshot full = store().snapshot();
    const QString ownRun = runOf(full, user)->name;
    const QString theirRun = runOf(full, otherUser)->name;

    const AppSnapshot view = store().visibleSnapshot();
    EXPECT_TRUE(runOf(view, user));
    for (const TrainingRun& run : view.runs)
        EXPECT_FALSE(run.name.contains(namedAfterUser) || run.owner == otherUser) << run.name.toStdString();
    const KestrovAlert* alert = vramAlert(view, m_server.name);
    ASSERT_TRUE(alert) << "the account whose training fills the GPU sees the alert";
    EXPECT_EQ(alert->runName, ownRun);
    EXPECT_NE(std::ranges::find(alert->processes, mine, &AlertProcessEntry::pid), alert->processes.end());
    for (const AlertProcessEntry& entry : alert->processes)
        EXPECT_EQ(entry.owner, user);

    // The neighbour, also on that GPU, sees the same alert beside their own run.
    const AppSnapshot theirView = scoped(full, otherUser);
    const KestrovAlert* theirAlert = vramAlert(theirView, m_server.name);
    ASSERT_TRUE(theirAlert);
    EXPECT_EQ(theirAlert->id, alert->id);
    EXPECT_EQ(theirAlert->runName, theirRun);

    for (const UserRunPassportRecord& passport : store().runPassportRecords())
        EXPECT_FALSE(passport.runName.contains(namedAfterUser)) << passport.runName.toStdString();

    // The user's training ends at once: it would otherwise name the account's run for other tests of the account.
    // Then the neighbour's job ends, and the user hears nothing of it.
    shell(u"kill -KILL %1"_s.arg(mine));
    shellAs(neighbour, u"kill -KILL %1"_s.arg(theirs));
    ASSERT_TRUE(collectUntil([&] {
        const TrainingRun* their = runOf(store().snapshot(), otherUser);
        return !their || !their->name.contains(namedAfterUser);
    }));
    awaitFuture(store().refresh(false), remoteWait);
    for (const NotificationRequest& request : m_notifier.added()) {
        EXPECT_FALSE(request.title.contains(namedAfterUser) || request.body.contains(namedAfterUser))
            << request.title.toStdString() << ": " << request.body.toStdString();
    }
    shell(u"rm -rf "_s + quotedFolder);
}

INSTANTIATE_TEST_SUITE_P(Logs,
                         OnLabUserView,
                         ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithTheUsersLog" : "WithoutAnyLog";
                         });

} // namespace kestrov
