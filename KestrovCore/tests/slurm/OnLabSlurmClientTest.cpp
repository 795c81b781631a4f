// The SLURM client against the lab's real single-node SLURM, over the lab's sshd with the real runner.
#include "support/LabShell.h"

#include "slurm/SlurmClient.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

class OnLabSlurmClient : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(node, "KESTROV_LAB_SLURM_NODE");
        m_node = node;
    }

    void TearDown() override
    {
        for (const QString& id : std::as_const(m_jobs))
            waitForResult(m_client.cancel(id, m_server));
        LabShellTest::TearDown();
    }

    QString submitted(const SlurmClient::SubmitResult& result)
    {
        if (!result) {
            ADD_FAILURE() << "submission failed: " << description(result.error()).toStdString();
            return {};
        }
        m_jobs << *result;
        return *result;
    }

    std::optional<SlurmJob> queued(const QString& id) const
    {
        const auto queue = waitForResult(m_client.queue(m_server));
        EXPECT_TRUE(queue) << description(queue.error()).toStdString();
        if (queue) {
            for (const SlurmJob& job : *queue) {
                if (job.id == id)
                    return job;
            }
        }
        return std::nullopt;
    }

    bool gone(const QString& id) const { return !queued(id); }

    // The job's log once it holds `text`; what it held last otherwise.
    QString tailUntil(const QString& path, const QString& text) const
    {
        QString tail;
        eventually([&] {
            const auto answer = waitForResult(m_client.tailLog(path, 200, m_server));
            tail = answer ? *answer : QString();
            return tail.contains(text);
        });
        return tail;
    }

    // Names in the account's home folder, below it, that hostile payloads would have made.

    SlurmClient m_client{m_runner};
    QString m_node;
    QStringList m_jobs;
};

TEST_F(OnLabSlurmClient, SubmittedJobIsQueuedLogsAndCancels)
{
    const QString name = QStringLiteral("train run ") + m_folderName.right(8);
    const QString id = submitted(waitForResult(
        m_client.submit(name, QStringLiteral("echo \"started $SLURM_JOB_ID on $CUDA_VISIBLE_DEVICES\"; sleep 600"),
                        folderFromHome(), 2, 3, m_server)));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(id).hasMatch()) << id.toStdString();

    std::optional<SlurmJob> job;
    ASSERT_TRUE(eventually([&] {
        job = queued(id);
        return job && job->state == SlurmJobState::running;
    })) << "job "
        << id.toStdString() << " never ran";
    EXPECT_EQ(job->user.toStdString(), m_server.user.toStdString());
    EXPECT_EQ(job->name.toStdString(), name.toStdString());
    EXPECT_EQ(job->gpus, 2);
    EXPECT_EQ(job->node.toStdString(), m_node.toStdString());
    EXPECT_EQ(job->partition.toStdString(), "gpu");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9:-]+$")).match(job->elapsed).hasMatch())
        << job->elapsed.toStdString();
    EXPECT_TRUE(job->timeLeft.startsWith(QStringLiteral("2:")) || job->timeLeft.startsWith(QStringLiteral("3:")))
        << job->timeLeft.toStdString();

    // The output file is the job name and number in the working folder, blank and all.
    const auto path = waitForResult(m_client.stdoutPath(id, m_server));
    ASSERT_TRUE(path) << description(path.error()).toStdString();
    EXPECT_EQ(path->value_or(QString()).toStdString(),
              (folder() + u'/' + name + u'-' + id + QStringLiteral(".out")).toStdString());
    // Two of the lab's stand-in GPUs, whichever were free.
    const QString tail = tailUntil(path->value_or(QString()), QStringLiteral("started"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^started ") + id + QStringLiteral(" on [0-3],[0-3]\n$"))
                    .match(tail)
                    .hasMatch())
        << tail.toStdString();

    ASSERT_EQ(waitForResult(m_client.cancel(id, m_server)), SlurmClient::CancelResult());
    EXPECT_TRUE(eventually([&] { return gone(id); }, std::chrono::seconds(60)))
        << "job " << id.toStdString() << " stays";
}

TEST_F(OnLabSlurmClient, DefaultHomeFolderAndScriptRunInTheAccountsHome)
{
    const QString script = folderFromHome() + QStringLiteral("/train's script.sh");
    ASSERT_TRUE(shell(QStringLiteral("printf '%s\\n' '#!/bin/sh' 'echo \"script $SLURM_JOB_ID in $PWD\"' >\"$HOME\"")
                      + ShellQuote::quoted(script.sliced(1))));
    const QString name = m_folderName + QStringLiteral("/from-script");
    const QString id
        = submitted(waitForResult(m_client.submitScript(name, script, QStringLiteral("~"), 1, 1, m_server)));
    ASSERT_FALSE(id.isEmpty());

    // "~" is the account's home for the working folder and the output file alike.
    const QString log = folder() + QStringLiteral("/from-script-") + id + QStringLiteral(".out");
    EXPECT_EQ(tailUntil(log, QStringLiteral("script")).toStdString(),
              (QStringLiteral("script ") + id + QStringLiteral(" in ") + m_home + u'\n').toStdString());
    EXPECT_TRUE(eventually([&] { return gone(id); }, std::chrono::seconds(60)));
}

TEST_F(OnLabSlurmClient, HostileNamesCommandsAndFoldersRunNothingElse)
{
    // Everything a shell would act on, in the name, the folder and the command. The command is the
    // job: it must reach the job's shell unchanged, so it runs there and only there.
    const QString name = QStringLiteral("it's a|b $(touch pwned-name) `touch pwned-tick`; touch pwned-semi");
    const QString dir = QStringLiteral("dir 'q' $(touch pwned-dir) `touch pwned-dtick` & touch pwned-amp");
    ASSERT_TRUE(shell(QStringLiteral("mkdir -- ") + m_folderName + u'/' + ShellQuote::quoted(dir)));
    const QString command
        = QStringLiteral("printf '%s|%s\\n' \"it's job $SLURM_JOB_ID\" \"$(echo in the job)\"; sleep 600");
    const QString workingDir = folderFromHome() + u'/' + dir;
    const QString id = submitted(waitForResult(m_client.submit(name, command, workingDir, 1, 1, m_server)));
    ASSERT_FALSE(id.isEmpty());

    std::optional<SlurmJob> job;
    ASSERT_TRUE(eventually([&] {
        job = queued(id);
        return job && job->state == SlurmJobState::running;
    }));
    EXPECT_EQ(job->name.toStdString(), name.toStdString());
    const auto path = waitForResult(m_client.stdoutPath(id, m_server));
    ASSERT_TRUE(path && *path) << "no output path";
    EXPECT_EQ((**path).toStdString(),
              (folder() + u'/' + dir + u'/' + name + u'-' + id + QStringLiteral(".out")).toStdString());
    EXPECT_EQ(tailUntil(**path, QStringLiteral("job")).toStdString(),
              (QStringLiteral("it's job ") + id + QStringLiteral("|in the job\n")).toStdString());
    EXPECT_EQ(waitForResult(m_client.cancel(id, m_server)), SlurmClient::CancelResult());

    // A line break in a name and a folder: sbatch takes them, and still nothing else runs.
    const QString brokenName = QStringLiteral("line\ntouch pwned-line");
    const QString brokenDir = QStringLiteral("two\nlines $(touch pwned-nl)");
    ASSERT_TRUE(shell(QStringLiteral("mkdir -- ") + m_folderName + u'/' + ShellQuote::quoted(brokenDir)));
    const QString second = submitted(waitForResult(
        m_client.submit(brokenName, QStringLiteral("echo done"), folderFromHome() + u'/' + brokenDir, 1, 1, m_server)));
    ASSERT_FALSE(second.isEmpty());
    const QString secondLog = folder() + u'/' + brokenDir + u'/' + brokenName + u'-' + second + QStringLiteral(".out");
    EXPECT_TRUE(eventually([&] { return remoteFile(secondLog) == QStringLiteral("done\n"); }));

    EXPECT_EQ(payloadTraces().toStdString(), "");
}

// Another account on the server names its job with line breaks and then queue rows of its choosing:
// one whose id is an option that would make scancel cancel the clicking user's own jobs, one that
// shows the user's own job under another name (a Cancel there cancels the user's job), one for a job
// that does not exist.
TEST_F(OnLabSlurmClient, ANeighboursForgedRowIsNoJobAndItsCancelLeavesTheUsersJob)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    const ServerConfig neighbour = otherAccount(otherUser);
    const QString mine = submitted(waitForResult(
        m_client.submit(QStringLiteral("mine"), QStringLiteral("sleep 600"), folderFromHome(), 1, 1, m_server)));
    ASSERT_FALSE(mine.isEmpty());
    const auto forgedRow = [&](const QString& id) {
        return id + u'|' + m_server.user + QStringLiteral("|RUNNING|gres:gpu:4|") + m_node
            + QStringLiteral("|1:00|2:00|forged");
    };
    const QString forgedID = QStringLiteral("--partition=gpu");
    const QString missingID = QStringLiteral("987654");
    const QString name = QStringLiteral("x\n") + forgedRow(forgedID) + u'\n' + forgedRow(mine) + u'\n'
        + forgedRow(missingID) + QStringLiteral("\nend");
    const auto theirs
        = waitForResult(m_client.submit(name, QStringLiteral("sleep 600"), QStringLiteral("~"), 1, 1, neighbour));
    ASSERT_TRUE(theirs) << description(theirs.error()).toStdString();
    const auto cancelTheirs = qScopeGuard([&] { waitForResult(m_client.cancel(*theirs, neighbour)); });

    std::optional<SlurmJob> their;
    ASSERT_TRUE(eventually([&] { return (their = queued(*theirs)).has_value(); }));
    EXPECT_EQ(their->user.toStdString(), otherUser.toStdString());
    EXPECT_EQ(their->name.toStdString(), name.toStdString());
    const auto queue = waitForResult(m_client.queue(m_server));
    ASSERT_TRUE(queue);
    qsizetype rowsOfMine = 0;
    for (const SlurmJob& job : *queue) {
        EXPECT_NE(job.id, forgedID) << "the forged row was read as a job";
        EXPECT_NE(job.id, missingID) << "the forged row was read as a job";
        if (job.id == mine) {
            ++rowsOfMine;
            EXPECT_EQ(job.name.toStdString(), "mine") << "a forged row shows the user's job";
        }
    }
    EXPECT_EQ(rowsOfMine, 1);

    // Cancel on the forged row runs nothing; the same id on a command line is an id, not an option.
    const auto cancelled = waitForResult(m_client.cancel(forgedID, m_server));
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), SlurmJobError(SlurmJobIDError{forgedID}));
    shell(SlurmClient::cancelCommand(forgedID));
    QThread::sleep(2);
    const std::optional<SlurmJob> job = queued(mine);
    ASSERT_TRUE(job) << "the user's job " << mine.toStdString() << " was cancelled";
    EXPECT_NE(job->state, SlurmJobState::other);
}

// A neighbour that reads the row token in the process list while squeue runs can rename its job in
// time to forge rows again: the token must travel in no command text the server runs.
TEST_F(OnLabSlurmClient, TheRowTokenIsInNoCommandTheServerRuns)
{
    // Hands every command to the lab's runner and keeps it with its answer.
    class Recording final : public TelemetryCommandRunning {
    public:
        explicit Recording(std::shared_ptr<const TelemetryCommandRunning> inner)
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
            QFuture<CommandOutput> answer
                = m_inner->runAsync(command, server, timeoutSeconds, passwordOverride, remoteInput);
            calls.append({command, answer});
            return answer;
        }
        mutable QList<std::pair<QString, QFuture<CommandOutput>>> calls;

    private:
        std::shared_ptr<const TelemetryCommandRunning> m_inner;
    };

    const QString mine = submitted(waitForResult(
        m_client.submit(QStringLiteral("seen"), QStringLiteral("sleep 600"), folderFromHome(), 1, 1, m_server)));
    ASSERT_FALSE(mine.isEmpty());
    const auto recording = std::make_shared<Recording>(m_runner);
    const SlurmClient client(recording);
    const auto queue = waitForResult(client.queue(m_server));
    ASSERT_TRUE(queue) << description(queue.error()).toStdString();
    EXPECT_TRUE(std::ranges::any_of(*queue, [&](const SlurmJob& job) { return job.id == mine; }));

    ASSERT_EQ(recording->calls.size(), 1);
    const CommandOutput printed = waitForResult(recording->calls[0].second);
    ASSERT_TRUE(printed);
    const QString token = printed->left(32);
    ASSERT_TRUE(QRegularExpression(QStringLiteral("\\A[0-9a-f]{32}\\z")).match(token).hasMatch())
        << printed->toStdString();
    EXPECT_FALSE(recording->calls[0].first.contains(token)) << recording->calls[0].first.toStdString();
}

// A job's output lands in a working folder that other accounts may write to. A neighbour plants, under the names
// the job's log is read from, a link to its own file, a link to an endless device and a file of its own: the
// log shows none of them and no server process reads on.
TEST_F(OnLabSlurmClient, AJobLogReadsNothingANeighbourPlantedInASharedFolder)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    const ServerConfig neighbour = otherAccount(otherUser);
    const CommandOutput made = shell(QStringLiteral("d=$(mktemp -d) && chmod 1777 \"$d\" && printf '%s' \"$d\""));
    ASSERT_TRUE(made) << description(made.error()).toStdString();
    const QString shared = *made;
    const auto removeShared = qScopeGuard([&] {
        waitForResult(m_runner->runAsync(
            QStringLiteral("rm -rf -- ") + ShellQuote::quoted(shared) + QStringLiteral("/*"), neighbour, 60));
        shell(QStringLiteral("rm -rf -- ") + ShellQuote::quoted(shared));
    });
    const CommandOutput planted = waitForResult(m_runner->runAsync(
        QStringLiteral("cd ") + ShellQuote::quoted(shared)
            + QStringLiteral(" && printf 'neighbour line\\n' >theirs.txt && chmod 644 theirs.txt && "
                             "ln -s theirs.txt job-1.out && ln -s /dev/zero job-2.out && cp theirs.txt job-3.out && "
                             "chmod 644 job-3.out"),
        neighbour, 60));
    ASSERT_TRUE(planted) << description(planted.error()).toStdString();

    for (const char* name : {"job-1.out", "job-2.out", "job-3.out"}) {
        const QString path = shared + u'/' + QLatin1String(name);
        const auto started = std::chrono::steady_clock::now();
        const auto tail = waitForResult(m_client.tailLog(path, 200, m_server));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6)) << name;
        ASSERT_FALSE(tail) << name << ": " << tail->left(200).toStdString();
        ASSERT_TRUE(tail.error().isSSH(SSHError::Kind::nonZeroExit)) << description(tail.error()).toStdString();
        EXPECT_EQ(tail.error().sshError->standardError.trimmed().toStdString(),
                  "The output path is a link or not a regular file of this account: it is not read.")
            << name;
    }
    // The user's own file in the same folder reads as ever.
    ASSERT_TRUE(
        shell(QStringLiteral("printf 'own line\\n' >") + ShellQuote::quoted(shared + QStringLiteral("/job-4.out"))));
    EXPECT_EQ(waitForResult(m_client.tailLog(shared + QStringLiteral("/job-4.out"), 200, m_server)),
              SlurmClient::TailResult(QStringLiteral("own line\n")));
}

// A submission whose answer never came is looked for by the tag it carried: the real queue finds the account's own
// job by it, and no job by another tag, nor a neighbour's job that copied the tag.
TEST_F(OnLabSlurmClient, ASubmissionIsFoundByItsTagAmongTheAccountsOwnJobs)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    const ServerConfig neighbour = otherAccount(otherUser);
    const QString tag = SlurmClient::newSubmissionTag();
    const auto theirs = waitForResult(m_client.submit(QStringLiteral("copy"), QStringLiteral("sleep 600"),
                                                      QStringLiteral("~"), 1, 1, neighbour, tag));
    ASSERT_TRUE(theirs) << description(theirs.error()).toStdString();
    const auto cancelTheirs = qScopeGuard([&] { waitForResult(m_client.cancel(*theirs, neighbour)); });
    EXPECT_EQ(waitForResult(m_client.findSubmission(tag, m_server)), SlurmClient::FindResult(std::nullopt))
        << "a neighbour's job passed for the user's";

    const QString mine = submitted(waitForResult(
        m_client.submit(QStringLiteral("tagged"), QStringLiteral("sleep 600"), folderFromHome(), 1, 1, m_server, tag)));
    ASSERT_FALSE(mine.isEmpty());
    EXPECT_EQ(waitForResult(m_client.findSubmission(tag, m_server)), SlurmClient::FindResult(mine));
    EXPECT_EQ(waitForResult(m_client.findSubmission(SlurmClient::newSubmissionTag(), m_server)),
              SlurmClient::FindResult(std::nullopt));
}

TEST_F(OnLabSlurmClient, TypedGPURequestCountsItsGPUs)
{
    KESTROV_LAB_VALUE_OR_SKIP(gpuType, "KESTROV_LAB_SLURM_GPU_TYPE");
    // The client always asks for untyped GPUs; other users' jobs name the type.
    const CommandOutput answer
        = shell(QStringLiteral("cd ") + m_folderName + QStringLiteral(" && sbatch --partition=gpu --gres=gpu:")
                + gpuType + QStringLiteral(":3 --time=0:10:00 --job-name=typed --output=/dev/null --wrap='sleep 600'"));
    ASSERT_TRUE(answer) << description(answer.error()).toStdString();
    const auto id = SlurmClient::parseJobID(*answer);
    ASSERT_TRUE(id);
    m_jobs << *id;
    std::optional<SlurmJob> job;
    ASSERT_TRUE(eventually([&] { return (job = queued(*id)).has_value(); }));
    EXPECT_EQ(job->gpus, 3);
    EXPECT_EQ(job->name.toStdString(), "typed");
    // A job that writes nowhere has no log to show.
    EXPECT_EQ(waitForResult(m_client.stdoutPath(*id, m_server)), SlurmClient::StdoutPathResult(std::nullopt));
}

// The partition's size as SLURM reports it: the lab's node holds its stand-in GPUs; what sinfo prints for a partition
// it does not know reads as none.
TEST_F(OnLabSlurmClient, APartitionsGPUsAreWhatItsNodesHold)
{
    KESTROV_LAB_VALUE_OR_SKIP(partition, "KESTROV_LAB_SLURM_PARTITION");
    KESTROV_LAB_VALUE_OR_SKIP(gpus, "KESTROV_LAB_SLURM_GPUS");
    ASSERT_EQ(partition, SlurmClient::partition);
    const auto known = waitForResult(m_client.partitionGPUs(m_server));
    ASSERT_TRUE(known) << description(known.error()).toStdString();
    EXPECT_EQ(*known, std::optional<qint64>(gpus.toLongLong()));
    QString unknownCommand = SlurmClient::partitionGPUsCommand();
    unknownCommand.replace(QStringLiteral("--partition=gpu "), QStringLiteral("--partition=no-such-partition "));
    ASSERT_NE(unknownCommand, SlurmClient::partitionGPUsCommand());
    const CommandOutput unknown = shell(unknownCommand);
    ASSERT_TRUE(unknown) << description(unknown.error()).toStdString();
    EXPECT_EQ(SlurmClient::parsePartitionGPUs(*unknown), std::nullopt);
}

TEST_F(OnLabSlurmClient, RefusedSubmissionCarriesSbatchsError)
{
    const auto result = waitForResult(m_client.submitScript(
        QStringLiteral("j"), folderFromHome() + QStringLiteral("/missing.sh"), folderFromHome(), 1, 1, m_server));
    ASSERT_FALSE(result);
    ASSERT_TRUE(std::holds_alternative<RunnerError>(result.error()));
    const RunnerError& error = std::get<RunnerError>(result.error());
    ASSERT_TRUE(error.isSSH(SSHError::Kind::nonZeroExit));
    EXPECT_NE(error.sshError->status, 255);
    EXPECT_TRUE(error.sshError->standardError.startsWith(QStringLiteral("sbatch: error:")))
        << error.sshError->standardError.toStdString();
}

} // namespace
