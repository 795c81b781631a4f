// The reads of one collection pass against the lab's server: each starts as soon as the reads it needs
// have ended (the network sample and the SSH access beside the bundle, the log discovery after the
// bundle, the retention after the access), and one that fails leaves the others whole.
#include "LabGPURegistration.h"
#include "support/LabShell.h"

#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/Chain.h"

#include <QElapsedTimer>
#include <QMutex>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

enum class Read { bundle, network, access, retention, discovery, other };

// Each read is told by a text only its script holds.
Read readOf(const QString& command)
{
    if (command.contains(u"---DPRE---"))
        return Read::bundle;
    if (command.contains(u"__KESTROV_SSHAUTH__"))
        return Read::access;
    if (command.contains(u"__KESTROV_RETENTION__"))
        return Read::retention;
    if (command.contains(u"__ENDADOPTED__"))
        return Read::discovery;
    if (command.contains(u"ip -brief address"))
        return Read::network;
    return Read::other;
}

// A runner around the real one that notes when each read started and ended, can make a read take
// longer on the server (it sleeps first), and can make one fail there instead of running.
class ReadsRunner final : public TelemetryCommandRunning {
public:
    struct Span {
        double start = -1;
        double end = -1;
    };

    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    ReadsRunner(std::shared_ptr<const TelemetryCommandRunning> inner,
                QMap<Read, int> sleeps,
                std::optional<Read> failing)
        : m_inner(std::move(inner))
        , m_sleeps(std::move(sleeps))
        , m_failing(failing)
    {
        m_clock.start();
    }

    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override
    {
        const Read read = readOf(command);
        {
            const QMutexLocker lock(&m_mutex);
            m_spans[read].start = m_clock.nsecsElapsed() / 1e9;
        }
        QString sent = command;
        if (read == m_failing)
            sent = u"exit 7"_s;
        else if (m_sleeps.contains(read))
            sent = u"sleep %1; "_s.arg(m_sleeps.value(read)) + command;
        return chain(m_inner->runAsync(sent, server, timeoutSeconds + m_sleeps.value(read), passwordOverride,
                                       remoteInput))
            .then(QtFuture::Launch::Sync,
                  [this, read](const CommandOutput& output) {
                      const QMutexLocker lock(&m_mutex);
                      m_spans[read].end = m_clock.nsecsElapsed() / 1e9;
                      return output;
                  })
            .future();
    }

    Span span(Read read) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_spans.value(read);
    }

private:
    std::shared_ptr<const TelemetryCommandRunning> m_inner;
    QMap<Read, int> m_sleeps;
    std::optional<Read> m_failing;
    QElapsedTimer m_clock;
    mutable QMutex m_mutex;
    mutable QMap<Read, Span> m_spans;
};

bool overlap(const ReadsRunner::Span& a, const ReadsRunner::Span& b)
{
    return a.start < b.end && b.start < a.end;
}

class OnLabPassReads : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_server.processAnomalyAlertsEnabled = false;
        // A process of the account that holds GPU memory: the account has a run, and the pass a log
        // discovery to make.
        const auto apps = kestrov::test::LabEnvironment::current().value(u"KESTROV_LAB_GPU_APPS"_s);
        if (!apps)
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_GPU_APPS is not set (run testlab/up)";
        const CommandOutput pid = shell(
            u"nohup sleep 600 >/dev/null 2>&1 </dev/null & p=$!; f="_s + ShellQuote::quoted(*apps + u'/')
            + u"\"$p\" && "_s + kestrov::test::gpuRegistrationCommand(u"\"$f\""_s, 0, 4096) + u"; echo \"$p\""_s);
        ASSERT_TRUE(pid) << description(pid.error()).toStdString();
        m_holder = pid->trimmed();
    }

    void TearDown() override
    {
        if (!m_holder.isEmpty())
            shell(u"kill "_s + m_holder + u" 2>/dev/null; true"_s);
        LabShellTest::TearDown();
    }

    AppSnapshot collect(const std::shared_ptr<ReadsRunner>& runner)
    {
        CollectionContext context{runner, {}, m_passwords, &m_cache};
        context.sshAccess.publicAddressEndpoint = u"http://127.0.0.1:9/"_s;
        context.retentionMemory = &m_memory;
        return waitForResult(RemoteTelemetryCollector(context).collect({m_server}));
    }

    KeychainPasswordStore m_passwords{std::make_shared<InMemorySecretStore>()};
    PublicIPCache m_cache;
    RetentionAppendMemory m_memory;
    QString m_holder;
};

} // namespace

// Every read made slower on the server: the network sample and the access read run while the bundle
// does, the retention append while the log discovery does; the discovery waits for the bundle and the
// retention for the access.
TEST_F(OnLabPassReads, ReadsRunSideBySideEachAfterOnlyTheReadsItNeeds)
{
    const auto runner = std::make_shared<ReadsRunner>(
        m_runner,
        QMap<Read, int>{
            {Read::bundle, 2}, {Read::network, 2}, {Read::access, 2}, {Read::retention, 3}, {Read::discovery, 2}},
        std::nullopt);

    const AppSnapshot snapshot = collect(runner);

    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    for (const Read read : {Read::bundle, Read::network, Read::access, Read::retention, Read::discovery})
        ASSERT_GE(runner->span(read).end, 0) << "read " << static_cast<int>(read) << " did not run";
    EXPECT_TRUE(overlap(runner->span(Read::network), runner->span(Read::bundle)));
    EXPECT_TRUE(overlap(runner->span(Read::access), runner->span(Read::bundle)));
    EXPECT_TRUE(overlap(runner->span(Read::retention), runner->span(Read::discovery)));
    EXPECT_GE(runner->span(Read::discovery).start, runner->span(Read::bundle).end);
    EXPECT_GE(runner->span(Read::retention).start, runner->span(Read::access).end);
    EXPECT_EQ(snapshot.networkSummaries.size(), 1);
}

class OnLabPassReadFailing : public OnLabPassReads, public ::testing::WithParamInterface<Read> { };

// One read fails on the server (its command exits with 7): the server is still read, and what the
// other reads bring is all there.
TEST_P(OnLabPassReadFailing, LeavesTheOtherReadsWhole)
{
    const Read failing = GetParam();
    const auto runner = std::make_shared<ReadsRunner>(m_runner, QMap<Read, int>{}, failing);

    const AppSnapshot snapshot = collect(runner);

    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    EXPECT_FALSE(snapshot.processes.isEmpty());
    EXPECT_FALSE(snapshot.runs.isEmpty()) << "the account's GPU holder makes a run";
    if (failing == Read::network) {
        EXPECT_TRUE(snapshot.networkSummaries.isEmpty());
        return;
    }
    ASSERT_EQ(snapshot.networkSummaries.size(), 1);
    const NetworkSummary& network = snapshot.networkSummaries[0];
    EXPECT_FALSE(network.interfaces.isEmpty());
    if (failing == Read::access)
        EXPECT_EQ(network.sshLogStatus, u"unknown");
    else
        EXPECT_NE(network.sshLogStatus, u"unknown");
}

INSTANTIATE_TEST_SUITE_P(Reads,
                         OnLabPassReadFailing,
                         ::testing::Values(Read::network, Read::access, Read::retention, Read::discovery),
                         [](const auto& info) {
                             switch (info.param) {
                             case Read::network:
                                 return "network";
                             case Read::access:
                                 return "access";
                             case Read::retention:
                                 return "retention";
                             case Read::discovery:
                                 return "discovery";
                             default:
                                 return "other";
                             }
                         });

// The bundle failing gives the server's failure entry, once the reads that started beside it ended.
TEST_F(OnLabPassReads, AFailedBundleIsTheFailureEntryAfterTheReadsBesideIt)
{
    const auto runner
        = std::make_shared<ReadsRunner>(m_runner, QMap<Read, int>{{Read::network, 2}, {Read::access, 2}}, Read::bundle);

    const AppSnapshot snapshot = collect(runner);

    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::offline);
    EXPECT_GE(runner->span(Read::network).end, 0);
    EXPECT_GE(runner->span(Read::access).end, 0);
    EXPECT_EQ(runner->span(Read::discovery).start, -1);
}
