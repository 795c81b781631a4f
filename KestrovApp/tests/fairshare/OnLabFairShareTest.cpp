// Fair share over a real pass of the lab's server: an account seen only through its processes, whose busiest
// process holds no GPU memory while two idle ones hold it, is credited with the memory its processes hold.
#include "QtPrinting.h"

#include "fairshare/GPUHourAccrual.h"
#include "support/LabActionStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using test::awaitFuture;

class OnLabFairShare : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        m_server.processLimit = ServerConfig::defaultProcessLimit;
        collectForReal();
    }
};

} // namespace

TEST_F(OnLabFairShare, AnAccountSeenThroughProcessesIsCreditedWithTheMemoryItsProcessesHold)
{
    ASSERT_GT(start(m_server, u"exec sh -c 'while :; do :; done'"_s), 0);
    ASSERT_GT(startSleeper(m_server), 0);
    ASSERT_GT(startSleeper(m_server), 0);
    QTest::qWait(1000);

    // A pass in which the account's busiest process is the loop, ahead of its GPU holders.
    std::optional<double> credited;
    for (int pass = 0; pass < 6 && !credited; ++pass) {
        if (!awaitFuture(store().refresh(false), test::labRemoteWait))
            continue;
        const AppSnapshot& snapshot = store().snapshot();
        const auto first = std::ranges::find(snapshot.processes, m_server.user, &ProcessStat::owner);
        if (first == snapshot.processes.end() || first->gpuMemoryMB.value_or(0) > 0)
            continue;
        for (const GPUHourAccrual::Memory& user : GPUHourAccrual::gpuMemoryGB(snapshot)) {
            if (user.username == m_server.user)
                credited = user.gigabytes;
        }
    }
    ASSERT_TRUE(credited) << "no pass found the account's busy loop ahead of its GPU holders";
    // Two holders of 4096 MiB each (the stand-in lets each breathe by up to 64 MiB); other tests' processes of the
    // account may hold more.
    EXPECT_GE(*credited, (2 * 4096 - 128) / 1024.0);
}

} // namespace kestrov
