#include "ProcessFixtures.h"
#include "screens/processes/ODProcessRequests.h"

#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kestrov {
namespace {

using namespace processes_test;
using namespace std::chrono_literals;
using Status = RemoteProcessTerminationStatus;

// Requests whose answers the test gives, and an outcome kept for 400 ms.
class ProcessRequests : public ::testing::Test {
protected:
    ProcessRequests()
        : requests(
            [this](const ProcessStat& process, ODTerminationPath path) {
                sent.append({process.id(), path});
                promises.append(std::make_shared<QPromise<RemoteProcessTerminationResult>>());
                promises.last()->start();
                return promises.last()->future();
            },
            400ms)
    {
    }

    void answer(qsizetype index, Status status, const QString& message)
    {
        RemoteProcessTerminationResult result;
        result.status = status;
        result.message = message;
        promises[index]->addResult(result);
        promises[index]->finish();
        QCoreApplication::processEvents();
    }

    QList<std::pair<QString, ODTerminationPath>> sent;
    QList<std::shared_ptr<QPromise<RemoteProcessTerminationResult>>> promises;
    ODProcessRequests requests;
};

TEST_F(ProcessRequests, ARequestRunsOnceThenShowsItsOutcomeForAWhile)
{
    const ProcessStat p = process(7);
    requests.request(p, ODTerminationPath::own);
    requests.request(p, ODTerminationPath::own);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], std::pair(QStringLiteral("alpha-7"), ODTerminationPath::own));
    EXPECT_TRUE(requests.isTerminating(p.id()));
    EXPECT_FALSE(requests.lastResult(p.id()));

    answer(0, Status::sent, QStringLiteral("Sent SIGTERM"));
    EXPECT_FALSE(requests.isTerminating(p.id()));
    ASSERT_TRUE(requests.lastResult(p.id()));
    EXPECT_EQ(requests.lastResult(p.id())->status, Status::sent);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !requests.lastResult(p.id()); }, 2000));
    // Once the first ended, a new request goes out.
    requests.request(p, ODTerminationPath::general);
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(ProcessRequests, ANewRequestDropsTheOldOutcomeAndTheOldClearingSparesTheNewOne)
{
    const ProcessStat p = process(7);
    requests.request(p, ODTerminationPath::own);
    answer(0, Status::rejected, QStringLiteral("first"));
    QTest::qWait(200);
    requests.request(p, ODTerminationPath::own);
    EXPECT_FALSE(requests.lastResult(p.id())) << "the older outcome goes at once";
    answer(1, Status::failed, QStringLiteral("second"));
    // Past the first outcome's time, before the second's.
    QTest::qWait(300);
    ASSERT_TRUE(requests.lastResult(p.id()));
    EXPECT_EQ(requests.lastResult(p.id())->message, "second");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !requests.lastResult(p.id()); }, 2000));
}

TEST_F(ProcessRequests, RequestsForDifferentProcessesRunSideBySide)
{
    requests.request(process(1), ODTerminationPath::own);
    requests.request(process(2), ODTerminationPath::general);
    EXPECT_EQ(sent.size(), 2);
    answer(1, Status::sent, QStringLiteral("two"));
    EXPECT_TRUE(requests.isTerminating(QStringLiteral("alpha-1")));
    EXPECT_FALSE(requests.isTerminating(QStringLiteral("alpha-2")));
}

TEST_F(ProcessRequests, ACancelledRequestLeavesNoSpinnerBehind)
{
    requests.request(process(1), ODTerminationPath::own);
    promises[0]->future().cancel();
    promises[0]->finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !requests.isTerminating(QStringLiteral("alpha-1")); }, 2000));
    EXPECT_FALSE(requests.lastResult(QStringLiteral("alpha-1")));
}

} // namespace
} // namespace kestrov
