// The client's operations over a scripted runner: what each sends, with which time-out, and what it
// makes of answers and failures that the lab's real SLURM does not give on demand.
#include "support/FakeRunner.h"
#include "support/RunnerTestSupport.h"

#include "concurrent/WaitForResult.h"
#include "slurm/SlurmClient.h"

#include <QList>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;
using kestrov::test::FakeRunner;

namespace {

ServerConfig server(qint64 connectTimeout = 8)
{
    ServerConfig s;
    s.name = QStringLiteral("gpu-a");
    s.host = QStringLiteral("10.0.0.5");
    s.connectTimeoutSeconds = connectTimeout;
    return s;
}

const RunnerError refused
    = RunnerError::ssh(SSHError::nonZeroExit(1,
                                             QStringLiteral("sbatch: error: Batch job submission failed: "
                                                            "Requested node configuration is not available\n")));

// The row token a queue command reads on its input and asks squeue to start its rows with; empty for
// other commands.
QString rowTokenOf(const FakeRunner::Call& call)
{
    static const QRegularExpression token(QStringLiteral("\\A([0-9a-f]{32})\n\\z"));
    return call.command == SlurmClient::queueCommand() ? token.match(call.remoteInput.value_or(QString())).captured(1)
                                                       : QString();
}

struct Fixture {
    // Answers in turn; "{row}" in an answer stands for the row token of the command it answers.
    explicit Fixture(QList<CommandOutput> answers)
        : runner(std::make_shared<FakeRunner>(
            [left = std::make_shared<QList<CommandOutput>>(std::move(answers))](const FakeRunner::Call& call) {
                // The tests here call one command at a time.
                CommandOutput output = left->isEmpty() ? CommandOutput(QString()) : left->takeFirst();
                if (output)
                    output->replace(QStringLiteral("{row}"), rowTokenOf(call));
                return output;
            }))
        , client(runner)
    {
    }

    FakeRunner::Call onlyCall() const
    {
        const auto calls = runner->calls();
        EXPECT_EQ(calls.size(), 1);
        return calls.value(0);
    }

    std::shared_ptr<FakeRunner> runner;
    SlurmClient client;
};

TEST(SlurmClient, TimeOutIsConnectTimeOutPlusFourButAtLeastEight)
{
    const QList<std::pair<qint64, double>> cases{{8, 12.0},
                                                 {4, 8.0},
                                                 {3, 8.0},
                                                 {0, 8.0},
                                                 {-30, 8.0},
                                                 {20, 24.0},
                                                 {std::numeric_limits<qint64>::max(), 9223372036854775808.0}};
    for (const auto& [connect, expected] : cases)
        EXPECT_EQ(SlurmClient::timeoutSeconds(server(connect)), expected) << connect;
}

TEST(SlurmClient, SubmitSendsTheBuiltLineAndReturnsTheJobID)
{
    Fixture f({CommandOutput(QStringLiteral("Submitted batch job 4242\n"))});
    const auto result = waitForResult(
        f.client.submit(QStringLiteral("train"), QStringLiteral("python t.py"), QStringLiteral("~"), 2, 6, server(10)));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, u"4242");
    const auto call = f.onlyCall();
    EXPECT_EQ(
        call.command,
        SlurmClient::submitCommand(QStringLiteral("train"), QStringLiteral("python t.py"), QStringLiteral("~"), 2, 6));
    EXPECT_EQ(call.server.name, u"gpu-a");
    // sbatch may wait on a busy controller: a submission waits a minute longer than the other commands.
    EXPECT_EQ(call.timeoutSeconds, 74.0);
    EXPECT_EQ(SlurmClient::submitTimeoutSeconds(server(10)), 74.0);
    EXPECT_FALSE(call.passwordOverride);
    EXPECT_FALSE(call.remoteInput);
}

TEST(SlurmClient, SubmitScriptSendsTheScriptLine)
{
    Fixture f({CommandOutput(QStringLiteral("Submitted batch job 7\n"))});
    const auto result = waitForResult(
        f.client.submitScript(QStringLiteral("j"), QStringLiteral("~/train.sh"), QStringLiteral("/d"), 1, 1, server()));
    EXPECT_EQ(result, SlurmClient::SubmitResult(QStringLiteral("7")));
    EXPECT_EQ(f.onlyCall().command,
              SlurmClient::submitScriptCommand(QStringLiteral("j"), QStringLiteral("~/train.sh"), QStringLiteral("/d"),
                                               1, 1));
}

struct NoIDCase {
    const char* label;
    QString output;
    QString description;
};

class SlurmClientSubmitWithoutID : public ::testing::TestWithParam<NoIDCase> { };

TEST_P(SlurmClientSubmitWithoutID, FailsWithTheTrimmedOutput)
{
    Fixture f({CommandOutput(GetParam().output)});
    const auto result = waitForResult(
        f.client.submit(QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("/d"), 1, 1, server()));
    ASSERT_FALSE(result);
    ASSERT_TRUE(std::holds_alternative<SlurmClientError>(result.error()));
    EXPECT_EQ(description(result.error()), GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs,
    SlurmClientSubmitWithoutID,
    ::testing::Values(NoIDCase{"PhraseWithoutNumber", QStringLiteral("Submitted batch job\n"),
                               QStringLiteral("sbatch failed: Submitted batch job")},
                      NoIDCase{"OtherText", QStringLiteral("  queued somewhere \n\n"),
                               QStringLiteral("sbatch failed: queued somewhere")},
                      NoIDCase{"Empty", QString(), QStringLiteral("sbatch did not return a job id")},
                      NoIDCase{"Blank", QStringLiteral(" \n\t\n"), QStringLiteral("sbatch did not return a job id")}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SlurmClient, RunnerErrorsPassUnchanged)
{
    Fixture f({CommandOutput(std::unexpected(refused)), CommandOutput(std::unexpected(refused)),
               CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout()))),
               CommandOutput(std::unexpected(RunnerError::ssh(SSHError::missingSSH()))),
               CommandOutput(std::unexpected(refused)), CommandOutput(std::unexpected(refused))});
    const ServerConfig s = server();

    const auto submitted
        = waitForResult(f.client.submit(QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("/d"), 9, 1, s));
    ASSERT_FALSE(submitted);
    EXPECT_EQ(submitted.error(), SlurmSubmitError(refused));
    EXPECT_EQ(description(submitted.error()),
              u"SSH exited with code 1: sbatch: error: Batch job submission failed: Requested node configuration "
              u"is not available\n");
    EXPECT_EQ(
        waitForResult(f.client.submitScript(QStringLiteral("j"), QStringLiteral("/s"), QStringLiteral("/d"), 1, 1, s)),
        SlurmClient::SubmitResult(std::unexpected(SlurmSubmitError(refused))));
    EXPECT_EQ(waitForResult(f.client.queue(s)),
              SlurmClient::QueueResult(std::unexpected(RunnerError::ssh(SSHError::timeout()))));
    EXPECT_EQ(waitForResult(f.client.cancel(QStringLiteral("1"), s)),
              SlurmClient::CancelResult(std::unexpected(RunnerError::ssh(SSHError::missingSSH()))));
    EXPECT_EQ(waitForResult(f.client.stdoutPath(QStringLiteral("1"), s)),
              SlurmClient::StdoutPathResult(std::unexpected(refused)));
    EXPECT_EQ(waitForResult(f.client.tailLog(QStringLiteral("/x"), 10, s)),
              SlurmClient::TailResult(std::unexpected(refused)));
    EXPECT_EQ(f.runner->calls().size(), 6);
}

TEST(SlurmClient, ReadsWhatTheServerPrinted)
{
    Fixture f({CommandOutput(QStringLiteral("{row}5|u|RUNNING|gres:gpu:a100:2|n1|0:05|3:55|gpu|a|b\n{row}not a job\n")),
               CommandOutput(QString()),
               CommandOutput(QStringLiteral("JobId=5 JobName=a|b\n   StdOut=/home/u/a|b-5.out\n")),
               CommandOutput(QStringLiteral("JobId=6 JobName=x\n   StdOut=/dev/null\n")),
               CommandOutput(QStringLiteral("epoch 1\nepoch 2\n"))});
    const ServerConfig s = server();

    const auto queue = waitForResult(f.client.queue(s));
    ASSERT_TRUE(queue);
    EXPECT_EQ(*queue,
              (QList<SlurmJob>{{QStringLiteral("5"), QStringLiteral("u"), QStringLiteral("a|b"), SlurmJobState::running,
                                2, QStringLiteral("n1"), QStringLiteral("0:05"), QStringLiteral("3:55"),
                                QStringLiteral("gpu")}}));
    EXPECT_EQ(waitForResult(f.client.cancel(QStringLiteral("5"), s)), SlurmClient::CancelResult());
    EXPECT_EQ(waitForResult(f.client.stdoutPath(QStringLiteral("5"), s)),
              SlurmClient::StdoutPathResult(QStringLiteral("/home/u/a|b-5.out")));
    EXPECT_EQ(waitForResult(f.client.stdoutPath(QStringLiteral("6"), s)), SlurmClient::StdoutPathResult(std::nullopt));
    EXPECT_EQ(waitForResult(f.client.tailLog(QStringLiteral("/home/u/a|b-5.out"), 5000, s)),
              SlurmClient::TailResult(QStringLiteral("epoch 1\nepoch 2\n")));

    const auto calls = f.runner->calls();
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[0].command, SlurmClient::queueCommand());
    EXPECT_EQ(rowTokenOf(calls[0]).size(), 32);
    EXPECT_EQ(calls[1].command, u"scancel -- '5'");
    EXPECT_EQ(calls[2].command, u"scontrol show job -- '5'");
    EXPECT_EQ(calls[4].command, SlurmClient::tailLogCommand(QStringLiteral("/home/u/a|b-5.out"), 2000));
    for (const auto& call : calls)
        EXPECT_EQ(call.timeoutSeconds, 12.0);
}

// A row that another account's job name forged can carry any text as its id: such an id reaches no
// SLURM command.
TEST(SlurmClient, RefusesJobIDsNotInSlurmsFormWithoutRunningAnything)
{
    Fixture f({});
    const ServerConfig s = server();
    for (const QString& id :
         {QStringLiteral("--partition=gpu"), QStringLiteral("-u"), QStringLiteral("1 2"), QStringLiteral("1;true"),
          QStringLiteral(""), QStringLiteral("1_"), QStringLiteral("\u0661")}) {
        const SlurmJobError refusedID = SlurmJobIDError{id};
        const auto cancelled = waitForResult(f.client.cancel(id, s));
        ASSERT_FALSE(cancelled) << id.toStdString();
        EXPECT_EQ(cancelled.error(), refusedID);
        const auto path = waitForResult(f.client.stdoutPath(id, s));
        ASSERT_FALSE(path) << id.toStdString();
        EXPECT_EQ(path.error(), refusedID);
    }
    EXPECT_EQ(description(SlurmJobError(SlurmJobIDError{QStringLiteral("--partition=gpu")})),
              u"Not a SLURM job id: --partition=gpu");
    EXPECT_TRUE(f.runner->calls().isEmpty());
}

} // namespace
