// Termination requests against the lab's server over its real sshd and the real SSH runner: real
// processes of the lab's accounts, the machine's real ps and kill, the stand-in nvidia-smi for the
// GPU memory that makes a user's process eligible. A recording runner around the real one shows which
// commands went out.
#include "LabGPURegistration.h"
#include "support/LabShell.h"
#include "support/RecordingRunner.h"

#include "collector/RemoteTelemetryCollector.h"
#include "termination/ProcessTermination.h"
#include "text/TextRules.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using Reason = RemoteProcessTerminationFailureReason;
using Status = RemoteProcessTerminationStatus;
using Verification = RemoteProcessTerminationVerification;
using Result = RemoteProcessTerminationResult;

namespace {

// Only the signal command prints this marker.
const QString signalMarker = u"__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__"_s;

class OnLabProcessTermination : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(apps, "KESTROV_LAB_GPU_APPS");
        m_apps = apps;
        m_counting = std::make_shared<kestrov::test::RecordingRunner>(m_runner);
    }

    void TearDown() override
    {
        for (const auto& [owner, pid] : m_started) {
            shellAs(owner, u"kill -KILL %1 2>/dev/null; rm -f %2; true"_s.arg(pid, appFile(pid)));
        }
        LabShellTest::TearDown();
    }

    CommandOutput shellAs(const ServerConfig& server, const QString& command) const
    {
        return waitForResult(m_runner->runAsync(command, server, 60));
    }

    QString appFile(const QString& pid) const { return ShellQuote::quoted(m_apps + u'/' + pid); }

    // Runs `launch` (which starts one process in the background and prints its pid) as the server's
    // login and registers that pid with the stand-in nvidia-smi as using 4096 MiB on GPU 0.
    qint64 start(const ServerConfig& as, const QString& launch)
    {
        const CommandOutput pid = shellAs(as, launch);
        EXPECT_TRUE(pid) << description(pid.error()).toStdString();
        const QString text = pid ? pid->trimmed() : QString();
        if (text.isEmpty() || !TextRules::readInt64(text))
            return 0;
        m_started.append({as, text});
        const CommandOutput registered = shellAs(as, test::gpuRegistrationCommand(appFile(text), 0, 4096));
        EXPECT_TRUE(registered) << description(registered.error()).toStdString();
        return text.toLongLong();
    }

    // A `sleep 600` of the account whose parent waits for it, so that it is reaped the moment it ends
    // (the lab machine's own init may leave an orphan a zombie for seconds).
    qint64 startSleeper(const ServerConfig& as)
    {
        return start(
            as,
            u"f=$(mktemp) || exit 1; nohup bash -c 'sleep 600 & echo $! > \"$0\"; wait' \"$f\" >/dev/null 2>&1 "
            "</dev/null & for i in $(seq 200); do [ -s \"$f\" ] && break; sleep 0.05; done; "
            "cat \"$f\"; rm -f \"$f\""_s);
    }

    qint64 startInBackground(const QString& program)
    {
        return start(m_server,
                     u"cd "_s + ShellQuote::quoted(folder()) + u" || exit 1; nohup "_s + program
                         + u" >/dev/null 2>&1 </dev/null & echo $!"_s);
    }

    CollectionContext context() const { return CollectionContext{m_counting, {}, m_passwords, &m_cache}; }

    // The pid's row as the server shows it now (through the runner itself, so it is not counted).
    std::optional<ProcessStat> observe(qint64 pid) const
    {
        const ProcessTermination::CandidateOutcome row
            = waitForResult(ProcessTermination::collectSignalCandidateProcess(
                CollectionContext{m_runner, {}, m_passwords, &m_cache}, pid, m_server, false));
        EXPECT_TRUE(row) << description(row.error()).toStdString();
        return row && *row ? std::optional((*row)->process) : std::nullopt;
    }

    Result terminate(const ProcessStat& row,
                     RemoteProcessSignal signal = RemoteProcessSignal::terminate,
                     bool admin = false) const
    {
        return waitForResult(
            RemoteTelemetryCollector(context()).terminateProcess(row, {m_server}, signal, admin, m_server.user));
    }

    bool running(qint64 pid) const { return !kestrov::test::processGone(QString::number(pid)); }

    ServerConfig otherAccount() const
    {
        ServerConfig other = m_server;
        other.user = m_otherUser;
        return other;
    }

    bool needOtherAccount()
    {
        const auto other = test::LabEnvironment::current().value(u"KESTROV_LAB_OTHER_USER"_s);
        if (other)
            m_otherUser = *other;
        return other.has_value();
    }

    QString m_apps;
    QString m_otherUser;
    std::shared_ptr<kestrov::test::RecordingRunner> m_counting;
    KeychainPasswordStore m_passwords{std::make_shared<InMemorySecretStore>()};
    mutable PublicIPCache m_cache;
    QList<std::pair<ServerConfig, QString>> m_started;
};

#define NEED_OTHER_ACCOUNT()                                                                                           \
    if (!needOtherAccount())                                                                                           \
    GTEST_SKIP() << "test lab not available: KESTROV_LAB_OTHER_USER is not set (the lab runs without root)"

TEST_F(OnLabProcessTermination, OwnSleepFromACollectionPassIsTerminatedAndVerifiedNotRunning)
{
    const qint64 pid = startSleeper(m_server);
    ASSERT_GT(pid, 0);
    ServerConfig server = m_server;
    server.processLimit = 5000;
    const AppSnapshot snapshot = waitForResult(RemoteTelemetryCollector(context()).collect({server}));
    std::optional<ProcessStat> row;
    for (const ProcessStat& process : snapshot.processes) {
        if (process.pid == pid)
            row = process;
    }
    ASSERT_TRUE(row) << "pid " << pid << " is not in the pass";

    const Result result = terminate(*row);

    EXPECT_EQ(result.status, Status::sent) << result.message.toStdString();
    EXPECT_EQ(result.failureReason, std::nullopt);
    EXPECT_EQ(result.verification, Verification::notRunning);
    const QString sent = u"Sent SIGTERM to pid %1 (sleep) on kestrov-lab; the PID was not running after "
                         "verification. Pressure: GPU "_s.arg(pid);
    EXPECT_TRUE(result.message.startsWith(sent)) << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith(u" GB >= 1.0 GB."_s)) << result.message.toStdString();
    ASSERT_TRUE(result.process);
    EXPECT_EQ(result.process->owner, m_server.user);
    EXPECT_FALSE(running(pid));
    EXPECT_EQ(m_counting->count(signalMarker), 1);
    for (const QString& command : m_counting->commands())
        EXPECT_FALSE(command.startsWith(u"sudo"_s));
}

// The loop of one of the program's own sessions on the server, found from a command that ran in it: refused even to an
// administrator who names its pid, and it goes on serving commands.
TEST_F(OnLabProcessTermination, TheProgramsOwnSessionLoopIsRefusedEvenToAnAdministrator)
{
    static const QRegularExpression loopLine(u"^\\s*(\\d+) .* kestrov-session [0-9A-Fa-f]+\\s*$"_s,
                                             QRegularExpression::MultilineOption);
    qint64 loop = 0;
    for (int attempt = 0; attempt < 10 && loop == 0; ++attempt) {
        const CommandOutput chain = shellAs(m_server,
                                            u"p=$$; while [ \"$p\" -gt 1 ]; do ps -o pid=,args= -p \"$p\" "
                                            "|| break; p=$(ps -o ppid= -p \"$p\" | tr -d ' '); done"_s);
        ASSERT_TRUE(chain) << description(chain.error()).toStdString();
        // The loop's subshells show its command line too; the loop itself is the last of them.
        for (QRegularExpressionMatchIterator it = loopLine.globalMatch(*chain); it.hasNext();)
            loop = it.next().captured(1).toLongLong();
    }
    ASSERT_GT(loop, 1) << "no command ran in a session";

    const Result result = waitForResult(ProcessTermination::terminateProcess(
        context(), loop, m_server.name, {m_server}, std::nullopt, RemoteProcessSignal::kill, true, m_server.user));

    EXPECT_EQ(result.status, Status::rejected) << result.message.toStdString();
    EXPECT_EQ(result.failureReason, Reason::telemetryHelper);
    EXPECT_EQ(m_counting->count(signalMarker), 0);
    EXPECT_TRUE(running(loop));
}

TEST_F(OnLabProcessTermination, ProcessIgnoringTermIsSentButStillRunningAndKillEndsIt)
{
    const qint64 pid = startInBackground(u"bash -c 'trap \"\" TERM; while :; do sleep 1; done'"_s);
    ASSERT_GT(pid, 0);
    const std::optional<ProcessStat> row = observe(pid);
    ASSERT_TRUE(row);

    const Result ignored = terminate(*row);

    EXPECT_EQ(ignored.status, Status::sent) << ignored.message.toStdString();
    EXPECT_EQ(ignored.verification, Verification::stillRunning);
    EXPECT_TRUE(ignored.message.startsWith(
        u"Sent SIGTERM to pid %1 (bash) on kestrov-lab, but the PID was still running after verification."_s.arg(pid)))
        << ignored.message.toStdString();
    EXPECT_TRUE(running(pid));

    const Result killed = terminate(*row, RemoteProcessSignal::kill);
    EXPECT_EQ(killed.status, Status::sent) << killed.message.toStdString();
    EXPECT_TRUE(killed.message.startsWith(u"Sent SIGKILL to pid %1 (bash) on kestrov-lab"_s.arg(pid)));
    EXPECT_TRUE(LabShellTest::eventually([&] { return !running(pid); }));
}

TEST_F(OnLabProcessTermination, AnotherAccountsProcessIsRejectedWithoutASignalCommand)
{
    NEED_OTHER_ACCOUNT();
    const qint64 pid = startSleeper(otherAccount());
    ASSERT_GT(pid, 0);
    const std::optional<ProcessStat> row = observe(pid);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->owner, m_otherUser);

    const Result honest = terminate(*row);
    EXPECT_EQ(honest.status, Status::rejected);
    EXPECT_EQ(honest.failureReason, Reason::notProcessOwner);
    EXPECT_EQ(honest.message,
              u"Refusing to signal pid %1 because it is owned by %2, not %3."_s.arg(QString::number(pid), m_otherUser,
                                                                                    m_server.user));
    EXPECT_TRUE(m_counting->commands().isEmpty());

    // A row that claims the process is the requester's (stale, or made up) meets the server's own view.
    ProcessStat claimed = *row;
    claimed.owner = m_server.user;
    const Result forged = terminate(claimed);
    EXPECT_EQ(forged.status, Status::rejected);
    EXPECT_EQ(forged.failureReason, Reason::processMismatch);
    EXPECT_EQ(forged.message,
              u"Pid %1 on kestrov-lab no longer matches the selected row. Expected %2/sleep, found "
              "%3/sleep."_s.arg(QString::number(pid), m_server.user, m_otherUser));

    EXPECT_EQ(m_counting->count(signalMarker), 0);
    EXPECT_TRUE(running(pid));
}

TEST_F(OnLabProcessTermination, ProtectedExecutableAndTelemetryHelperAreRejectedWithTheirMessages)
{
    const CommandOutput copied = shell(u"cp /bin/sleep "_s + ShellQuote::quoted(folder() + u"/cron"_s));
    ASSERT_TRUE(copied) << description(copied.error()).toStdString();
    const qint64 cron = startInBackground(u"./cron 600"_s);
    const qint64 helper = startInBackground(u"bash -c 'exec -a kestrov-agent sleep 600'"_s);
    ASSERT_GT(cron, 0);
    ASSERT_GT(helper, 0);
    const std::optional<ProcessStat> cronRow = observe(cron);
    const std::optional<ProcessStat> helperRow = observe(helper);
    ASSERT_TRUE(cronRow && helperRow);
    EXPECT_EQ(cronRow->executable, u"cron"_s);
    EXPECT_EQ(helperRow->command.trimmed(), u"kestrov-agent 600"_s);

    const Result protectedResult = terminate(*cronRow);
    EXPECT_EQ(protectedResult.failureReason, Reason::protectedSystemProcess);
    EXPECT_EQ(protectedResult.message,
              u"Refusing to signal pid %1 because it is classified as a protected system process."_s.arg(cron));
    const Result helperResult = terminate(*helperRow);
    EXPECT_EQ(helperResult.failureReason, Reason::telemetryHelper);
    EXPECT_EQ(helperResult.message,
              u"Refusing to signal pid %1 because it appears to be ORIV Danth telemetry collection."_s.arg(helper));

    EXPECT_EQ(protectedResult.status, Status::rejected);
    EXPECT_EQ(helperResult.status, Status::rejected);
    EXPECT_EQ(m_counting->count(signalMarker), 0);
    EXPECT_TRUE(running(cron));
    EXPECT_TRUE(running(helper));
}

TEST_F(OnLabProcessTermination, KillRefusedByTheServerIsAFailureNotASentSignal)
{
    NEED_OTHER_ACCOUNT();
    const qint64 pid = startSleeper(otherAccount());
    ASSERT_GT(pid, 0);
    const std::optional<ProcessStat> row = observe(pid);
    ASSERT_TRUE(row);

    // The administrator's request passes every rule but the server's: the login may not signal the process.
    const Result result = terminate(*row, RemoteProcessSignal::terminate, true);

    EXPECT_EQ(result.status, Status::failed) << result.message.toStdString();
    EXPECT_EQ(result.failureReason, Reason::sshFailure);
    EXPECT_EQ(result.verification, Verification::unknown);
    EXPECT_TRUE(result.message.startsWith(u"Could not send SIGTERM to pid %1 on kestrov-lab: "_s.arg(pid)))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith(u"kill: (%1) - Operation not permitted"_s.arg(pid)))
        << result.message.toStdString();
    EXPECT_EQ(m_counting->count(signalMarker), 1);
    EXPECT_TRUE(running(pid));
}

TEST_F(OnLabProcessTermination, SudoServesOnlyTheAdministrator)
{
    NEED_OTHER_ACCOUNT();
    KESTROV_LAB_VALUE_OR_SKIP(sudoUser, "KESTROV_LAB_NOPASSWD_USER");
    ServerConfig sudoServer = m_server;
    sudoServer.user = sudoUser;
    sudoServer.sudoEnabled = true;
    const qint64 pid = startSleeper(otherAccount());
    ASSERT_GT(pid, 0);
    const std::optional<ProcessStat> row = observe(pid);
    ASSERT_TRUE(row);
    const CollectionContext direct{m_runner, {}, m_passwords, &m_cache};

    // The same record and process: as the login the server refuses, as root (sudo) it obeys.
    const ProcessTermination::SignalOutcome asLogin = waitForResult(
        ProcessTermination::sendSignal(direct, RemoteProcessSignal::terminate, *row, sudoServer, false));
    ASSERT_TRUE(asLogin) << description(asLogin.error()).toStdString();
    EXPECT_EQ(asLogin->kind, ProcessSignalScripts::SignalReport::Kind::refused);
    EXPECT_TRUE(running(pid));

    const ProcessTermination::SignalOutcome asAdministrator
        = waitForResult(ProcessTermination::sendSignal(direct, RemoteProcessSignal::terminate, *row, sudoServer, true));
    ASSERT_TRUE(asAdministrator) << description(asAdministrator.error()).toStdString();
    EXPECT_EQ(asAdministrator->kind, ProcessSignalScripts::SignalReport::Kind::delivered);
    EXPECT_EQ(asAdministrator->verification, Verification::notRunning);
    EXPECT_FALSE(running(pid));
}

TEST_F(OnLabProcessTermination, PidGoneBeforeThePreflightOrBeforeTheSignalIsRejectedNotRunning)
{
    const QString notRunning = u"Pid %1 is no longer running on kestrov-lab."_s;
    for (const bool beforeSignal : {false, true}) {
        const qint64 pid = startSleeper(m_server);
        ASSERT_GT(pid, 0);
        const std::optional<ProcessStat> row = observe(pid);
        ASSERT_TRUE(row);
        const QString end = u"kill -KILL %1; while kill -0 %1 2>/dev/null; do sleep 0.05; done"_s.arg(pid);
        if (beforeSignal) {
            m_counting->runBeforeEach(signalMarker, end);
        } else {
            ASSERT_TRUE(shell(end));
        }

        const Result result = terminate(*row);

        EXPECT_EQ(result.status, Status::rejected) << result.message.toStdString();
        EXPECT_EQ(result.failureReason, Reason::processNotFound);
        EXPECT_EQ(result.verification, Verification::notRunning);
        EXPECT_EQ(result.message, notRunning.arg(pid));
        EXPECT_EQ(result.process, row);
        EXPECT_EQ(m_counting->count(signalMarker), beforeSignal ? 1 : 0);
    }
}

} // namespace
