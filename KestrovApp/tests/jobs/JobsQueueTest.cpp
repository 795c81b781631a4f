#include "screens/jobs/ODJobsQueue.h"

#include "JobsFixtures.h"
#include "SettleChains.h"
#include "support/ActionStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace jobs_test;
using test::ScriptedRunner;

ServerConfig server(const char* name)
{
    ServerConfig config;
    config.id = QUuid::createUuid();
    config.name = QString::fromLatin1(name);
    config.user = QStringLiteral("nerith");
    return config;
}

// Answers the partition-size question at once (SLURM reports none) and hands every other command to `inner`, so that
// only the queue's and the cancels' answers are held and ordered by the tests.
class PartitionSizeAtOnce final : public TelemetryCommandRunning {
public:
    explicit PartitionSizeAtOnce(std::shared_ptr<const TelemetryCommandRunning> inner)
        : m_inner(std::move(inner))
    {
    }

    using TelemetryCommandRunning::runAsync;
    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override
    {
        if (isPartitionSize(command))
            return QtFuture::makeReadyFuture(CommandOutput(QString()));
        return m_inner->runAsync(command, server, timeoutSeconds, passwordOverride, remoteInput);
    }

private:
    std::shared_ptr<const TelemetryCommandRunning> m_inner;
};

// A queue over a scripted runner that holds every command until the test answers it, in the order the test picks.
// Each server's squeue lists the jobs set for it; a server in `failing` answers with an error.
class JobsQueue : public ::testing::Test {
protected:
    JobsQueue()
    {
        m_runner->hold(true);
        m_runner->setAnswer([this](const ScriptedRunner::Call& call) -> CommandOutput {
            if (m_failing.contains(call.server.name))
                return std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(1, m_failing[call.server.name])));
            if (isQueue(call.command))
                return queueOutput(call.remoteInput, m_jobs.value(call.server.name));
            return QString();
        });
    }

    // Answers the held command made `index`-th among those still held.
    void answer(qsizetype index = 0)
    {
        m_runner->release(index);
        test::settleChains();
    }

    qsizetype sent(bool (*kind)(const QString&)) const
    {
        const QList<ScriptedRunner::Call> calls = m_runner->calls();
        return std::ranges::count_if(calls, [kind](const ScriptedRunner::Call& call) { return kind(call.command); });
    }

    std::shared_ptr<ScriptedRunner> m_runner = std::make_shared<ScriptedRunner>();
    ServerConfig m_a = server("gpu-lab-a");
    ServerConfig m_b = server("gpu-lab-b");
    std::optional<ServerConfig> m_active = m_a;
    QHash<QString, QList<SlurmJob>> m_jobs{{QStringLiteral("gpu-lab-a"), {job("11", "nerith"), job("12", "kolbe")}},
                                           {QStringLiteral("gpu-lab-b"), {job("21", "nerith")}}};
    QHash<QString, QString> m_failing;
    ODJobsQueue m_queue{SlurmClient(std::make_shared<PartitionSizeAtOnce>(m_runner)), [this] { return m_active; },
                        [] { return QStringLiteral("nerith"); }};
};

TEST_F(JobsQueue, AFetchListsTheActiveServersJobsAndLoadingLastsExactlyWhileItRuns)
{
    EXPECT_FALSE(m_queue.isLoading());
    m_queue.refresh();
    EXPECT_TRUE(m_queue.isLoading());
    EXPECT_TRUE(m_queue.jobs().isEmpty());
    answer();
    EXPECT_FALSE(m_queue.isLoading());
    EXPECT_EQ(m_queue.jobs(), m_jobs.value(QStringLiteral("gpu-lab-a")));
    EXPECT_EQ(m_queue.jobsServer(), m_a.id);
    EXPECT_TRUE(m_queue.rowsAreActive());
    EXPECT_EQ(m_runner->calls().first().timeoutSeconds, SlurmClient::timeoutSeconds(m_a));
}

TEST_F(JobsQueue, NothingIsFetchedWithoutAnActiveServer)
{
    m_active.reset();
    m_queue.refresh();
    EXPECT_TRUE(m_runner->calls().isEmpty());
    EXPECT_FALSE(m_queue.isLoading());
}

TEST_F(JobsQueue, ThreeSnapshotsDuringASlowFetchGiveOneFollowUp)
{
    m_queue.refresh();
    for (int snapshot = 0; snapshot < 3; ++snapshot)
        m_queue.refresh();
    EXPECT_EQ(sent(isQueue), 1);
    answer();
    EXPECT_EQ(sent(isQueue), 2) << "one follow-up for the three";
    EXPECT_TRUE(m_queue.isLoading());
    answer();
    EXPECT_EQ(sent(isQueue), 2);
    EXPECT_FALSE(m_queue.isLoading());
}

TEST_F(JobsQueue, AnAnswerOfAServerNoLongerActiveIsDropped)
{
    m_queue.refresh(); // A, held
    m_active = m_b;
    EXPECT_FALSE(m_queue.isLoading()) << "loading follows the active server's fetch";
    m_queue.refresh(); // B, held beside it
    EXPECT_EQ(sent(isQueue), 2);
    answer(1); // B first
    EXPECT_EQ(m_queue.jobs(), m_jobs.value(QStringLiteral("gpu-lab-b")));
    answer(0); // then A's stale answer
    EXPECT_EQ(m_queue.jobs(), m_jobs.value(QStringLiteral("gpu-lab-b")));
    EXPECT_EQ(m_queue.jobsServer(), m_b.id);
}

TEST_F(JobsQueue, AnAnswerOlderThanOneAlreadyShownIsDropped)
{
    m_queue.refresh(); // A, request 1, held
    m_active = m_b;
    m_queue.refresh(); // B, request 2
    answer(1);
    m_active = m_a; // back to A while its old fetch still runs
    m_failing.insert(QStringLiteral("gpu-lab-a"), QStringLiteral("late"));
    answer(0);
    EXPECT_EQ(m_queue.jobs(), m_jobs.value(QStringLiteral("gpu-lab-b")));
    EXPECT_EQ(m_queue.loadError(), std::nullopt) << "an answer started before the shown one never lands";
    EXPECT_FALSE(m_queue.rowsAreActive()) << "B's rows stay, without their actions";
}

TEST_F(JobsQueue, AFailedFetchKeepsTheRowsAndTheNextSuccessClearsItsError)
{
    m_queue.refresh();
    answer();
    m_failing.insert(QStringLiteral("gpu-lab-a"), QStringLiteral("ssh: connect to host 127.0.0.1 port 9: refused"));
    m_queue.refresh();
    answer();
    EXPECT_EQ(m_queue.jobs(), m_jobs.value(QStringLiteral("gpu-lab-a")));
    ASSERT_TRUE(m_queue.loadError());
    EXPECT_TRUE(m_queue.loadError()->startsWith(QStringLiteral("SSH exited with code 1: ssh: connect")))
        << m_queue.loadError()->toStdString();
    m_failing.clear();
    m_queue.refresh();
    answer();
    EXPECT_EQ(m_queue.loadError(), std::nullopt);
}

TEST_F(JobsQueue, ASecondCancelWhileTheFirstRunsSendsNothingAndAFetchFollowsTheCancel)
{
    m_queue.refresh();
    answer();
    const SlurmJob own = m_queue.jobs().first();
    m_queue.cancelJob(own);
    m_queue.cancelJob(own);
    EXPECT_EQ(sent(isCancel), 1);
    EXPECT_EQ(m_runner->calls().last().command, SlurmClient::cancelCommand(QStringLiteral("11")));
    EXPECT_TRUE(m_queue.isCanceling(QStringLiteral("11")));
    answer();
    EXPECT_FALSE(m_queue.isCanceling(QStringLiteral("11")));
    EXPECT_EQ(sent(isQueue), 2);
    EXPECT_EQ(m_queue.cancelError(), std::nullopt);
}

TEST_F(JobsQueue, ACancelErrorSurvivesTheRefetchUntilTheNextCancelStarts)
{
    m_queue.refresh();
    answer();
    const SlurmJob own = m_queue.jobs().first();
    m_failing.insert(QStringLiteral("gpu-lab-a"), QStringLiteral("scancel: error: Kill job error on job id 11"));
    m_queue.cancelJob(own);
    answer();
    ASSERT_TRUE(m_queue.cancelError());
    EXPECT_EQ(*m_queue.cancelError(),
              QStringLiteral("SSH exited with code 1: scancel: error: Kill job error on job id 11"));
    m_failing.clear();
    answer(); // the refetch succeeds
    EXPECT_EQ(m_queue.loadError(), std::nullopt);
    EXPECT_TRUE(m_queue.cancelError()) << "the refetch clears only fetch errors";
    m_queue.cancelJob(own);
    EXPECT_EQ(m_queue.cancelError(), std::nullopt) << "the next cancel starts afresh";
}

TEST_F(JobsQueue, OnlyOwnJobsOnRowsOfTheActiveServerAreCancelled)
{
    m_queue.refresh();
    answer();
    m_queue.cancelJob(job("12", "kolbe"));
    m_queue.cancelJob(job("13", "Nerith"));
    EXPECT_EQ(sent(isCancel), 0);
    m_active = m_b;
    EXPECT_FALSE(m_queue.rowsAreActive());
    m_queue.cancelJob(m_queue.jobs().first());
    EXPECT_EQ(sent(isCancel), 0) << "a row of server A never sends scancel to server B";
}

} // namespace
} // namespace kestrov
