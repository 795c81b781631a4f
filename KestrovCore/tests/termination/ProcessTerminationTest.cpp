// A termination request over a scripted runner: the refusals before any remote command, the re-read
// of the process, the signal, what its output means, which way (sudo or the login) the commands take,
// their time-outs, and the exact messages.
#include "support/FakeRunner.h"
#include "support/RunnerTestSupport.h"
#include "support/TerminationTestSupport.h"

#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/WaitForResult.h"
#include "parsers/ProcessStatParser.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/RemoteTimeLimit.h"
#include "termination/ProcessTermination.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;
using kestrov::test::terminationServer;
using Reason = RemoteProcessTerminationFailureReason;
using Status = RemoteProcessTerminationStatus;
using Verification = RemoteProcessTerminationVerification;
using Result = RemoteProcessTerminationResult;

namespace kestrov {

inline void PrintTo(const RemoteProcessTerminationResult& r, std::ostream* out)
{
    *out << rawValue(r.status).toStdString() << " "
         << (r.failureReason ? rawValue(*r.failureReason).toStdString() : "-") << " \"" << r.message.toStdString()
         << "\" on " << r.serverName.toStdString() << " verification " << rawValue(r.verification).toStdString()
         << (r.process ? " with row" : " without row");
}

} // namespace kestrov

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

const QString psLine
    = u" 4242  4100 alice                            R    97.4  3.0    01:02:03 12582912 python          "
      "python train.py --epochs 3"_s;
const QString gpuLine = u"4242, python, 40960, 00000000:3B:00.0"_s;

QString preflightOutput(const QString& process, const QString& gpu = gpuLine)
{
    return u"__KESTROV_PROCESS_SIGNAL_PS__\n"_s + process + u"\n__KESTROV_PROCESS_SIGNAL_GPU__\n"_s + gpu + u'\n';
}

const QString notRunning = u"__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__\n"_s;
const QString stillRunning = u"__KESTROV_PROCESS_SIGNAL_STILL_RUNNING__\n"_s;

// The row the requester selected: the same ps line as a collection pass read it a little earlier.
ProcessStat observedRow()
{
    ProcessStat row = ProcessStatParser::parse(psLine, u"gpu-1"_s, t0.addSecs(-5)).value(0);
    row.cpuPercent = 95;
    return row;
}

bool isPreflight(const FakeRunner::Call& call)
{
    return call.command.contains(u"__KESTROV_PROCESS_SIGNAL_PS__"_s);
}

class Termination : public ::testing::Test {
protected:
    Termination()
    {
        m_runner = std::make_shared<FakeRunner>(
            [this](const FakeRunner::Call& call) { return isPreflight(call) ? m_preflight : m_signal; });
    }

    CollectionContext context() const
    {
        return CollectionContext{
            m_runner, {}, KeychainPasswordStore(std::make_shared<InMemorySecretStore>()), &m_cache, [] { return t0; }};
    }

    Result terminate(qint64 pid,
                     const QString& serverName,
                     const QList<ServerConfig>& servers,
                     const std::optional<ProcessStat>& observed,
                     bool admin = false,
                     const std::optional<QString>& requester = u"alice"_s,
                     RemoteProcessSignal signal = RemoteProcessSignal::terminate) const
    {
        return waitForResult(RemoteTelemetryCollector(context()).terminateProcess(pid, serverName, servers, observed,
                                                                                  signal, admin, requester));
    }

    Result terminateSelected(const ProcessStat& row = observedRow(), bool admin = false) const
    {
        return terminate(row.pid, row.serverName, {terminationServer()}, row, admin);
    }

    // The live row as the preflight reads it: the ps line at t0 with its GPU memory.
    static ProcessStat liveRow()
    {
        return ProcessStatParser::parse(psLine, u"gpu-1"_s, t0)
            .value(0)
            .mergingGPU(GPUProcessStat{4242, u"python"_s, 40960, u"00000000:3B:00.0"_s});
    }

    std::shared_ptr<FakeRunner> m_runner;
    CommandOutput m_preflight = preflightOutput(psLine);
    CommandOutput m_signal = notRunning;
    mutable PublicIPCache m_cache;
};

// Requests refused from what they carry, before any remote command.
struct RefusalCase {
    const char* name;
    std::function<void(qint64&, QString&, QList<ServerConfig>&, std::optional<ProcessStat>&)> change;
    bool admin;
    std::optional<QString> requester;
    Reason reason;
    QString message;
    QString serverName;
    bool keepsRow;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminationRefusals : public Termination, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(TerminationRefusals, EndBeforeAnyRemoteCommand)
{
    const RefusalCase& c = GetParam();
    qint64 pid = 4242;
    QString name = u" gpu-1\n"_s;
    QList<ServerConfig> servers{terminationServer()};
    std::optional<ProcessStat> observed = observedRow();
    if (c.change)
        c.change(pid, name, servers, observed);

    const Result result = terminate(pid, name, servers, observed, c.admin, c.requester);

    Result expected;
    expected.status = Status::rejected;
    expected.failureReason = c.reason;
    expected.serverName = c.serverName;
    expected.pid = pid;
    expected.signal = RemoteProcessSignal::terminate;
    expected.message = c.message;
    expected.process = c.keepsRow ? observed : std::nullopt;
    expected.verification = Verification::unknown;
    EXPECT_EQ(result, expected);
    EXPECT_FALSE(result.isSuccess());
    EXPECT_TRUE(m_runner->calls().isEmpty());
}

using Servers = QList<ServerConfig>;
using Row = std::optional<ProcessStat>;

INSTANTIATE_TEST_SUITE_P(
    Table,
    TerminationRefusals,
    ::testing::Values(
        RefusalCase{"NoRequester", nullptr, false, u"  "_s, Reason::notAdmin,
                    u"A requester username is required before non-admin users can terminate their own remote "
                    "processes."_s,
                    u"gpu-1"_s, true},
        RefusalCase{"Pid1EvenForAnAdministrator", [](qint64& pid, QString&, Servers&, Row&) { pid = 1; }, true,
                    std::nullopt, Reason::invalidPID,
                    u"Refusing to signal pid 1. Only user workload PIDs greater than 1 are eligible."_s, u"gpu-1"_s,
                    true},
        RefusalCase{"NoServerName", [](qint64&, QString& name, Servers&, Row&) { name = u" \r\n"_s; }, false,
                    u"alice"_s, Reason::missingServerName,
                    u"A configured server name is required before sending a process signal."_s, QString(), true},
        RefusalCase{"UnknownServer", [](qint64&, QString& name, Servers&, Row&) { name = u"gpu-9 "_s; }, false,
                    u"alice"_s, Reason::serverNotFound, u"No configured SSH server named gpu-9 was found."_s,
                    u"gpu-9"_s, true},
        RefusalCase{"NamesDifferingOnlyInBlanks",
                    [](qint64&, QString&, Servers& servers, Row&) {
                        servers << terminationServer();
                        servers.last().name = u"\tgpu-1 "_s;
                    },
                    false, u"alice"_s, Reason::ambiguousServerName,
                    u"More than one configured SSH server is named gpu-1. Rename the servers before terminating "
                    "processes."_s,
                    u"gpu-1"_s, true},
        RefusalCase{"DisabledServerNamedAsConfigured",
                    [](qint64&, QString&, Servers& servers, Row&) {
                        servers[0].name = u"gpu-1 "_s;
                        servers[0].isEnabled = false;
                    },
                    false, u"alice"_s, Reason::serverDisabled,
                    u"Server gpu-1  is disabled; refusing to send a process signal."_s, u"gpu-1 "_s, true},
        RefusalCase{"RowOfAnotherPid", [](qint64& pid, QString&, Servers&, Row&) { pid = 4243; }, true, std::nullopt,
                    Reason::processMismatch, u"The selected process row does not match pid 4243 on server gpu-1."_s,
                    u"gpu-1"_s, true},
        RefusalCase{"RowOfAnotherServerName",
                    [](qint64&, QString&, Servers&, Row& row) { row->serverName = u"GPU-1"_s; }, false, u"alice"_s,
                    Reason::processMismatch, u"The selected process row does not match pid 4242 on server gpu-1."_s,
                    u"gpu-1"_s, true},
        RefusalCase{"RowOfAnotherOwner", [](qint64&, QString&, Servers&, Row& row) { row->owner = u"bob"_s; }, false,
                    u"alice"_s, Reason::notProcessOwner,
                    u"Refusing to signal pid 4242 because it is owned by bob, not alice."_s, u"gpu-1"_s, true},
        RefusalCase{"RowBelowPressure",
                    [](qint64&, QString&, Servers&, Row& row) {
                        row->cpuPercent = 10;
                        row->residentMemoryKB = 100;
                    },
                    false, u"alice"_s, Reason::noResourcePressure,
                    u"Refusing to signal pid 4242 because it is below the configured CPU, RAM, and GPU pressure "
                    "thresholds."_s,
                    u"gpu-1"_s, true},
        RefusalCase{"NoRowForAUser", [](qint64&, QString&, Servers&, Row& row) { row.reset(); }, false, u"alice"_s,
                    Reason::notAdmin,
                    u"A selected process row with owner information is required before non-admin users can "
                    "terminate a remote process."_s,
                    u"gpu-1"_s, false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(Termination, OwnBusyProcessIsReReadSignalledAndVerifiedAsTheLoginWithoutSudo)
{
    ServerConfig server = terminationServer();
    server.sudoEnabled = true;
    server.sudoPassword = u"secret"_s;
    const ProcessStat row = observedRow();

    const Result result = terminate(4242, u"gpu-1"_s, {server}, row);

    Result expected;
    expected.status = Status::sent;
    expected.serverName = u"gpu-1"_s;
    expected.pid = 4242;
    expected.signal = RemoteProcessSignal::terminate;
    expected.message = u"Sent SIGTERM to pid 4242 (python) on gpu-1; the PID was not running after verification. "
                       "Pressure: CPU 97% >= 80%, RAM 12.0 GB >= 8.0 GB, GPU 40.0 GB >= 1.0 GB."_s;
    expected.process = liveRow();
    expected.verification = Verification::notRunning;
    EXPECT_EQ(result, expected);
    EXPECT_TRUE(result.isSuccess());

    const QList<FakeRunner::Call> calls = m_runner->calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(isPreflight(calls[0]));
    EXPECT_TRUE(calls[1].command.contains(u"kill -TERM 4242 "_s));
    for (const FakeRunner::Call& call : calls) {
        EXPECT_TRUE(call.command.startsWith(u"bash -lc '"_s)) << call.command.toStdString();
        EXPECT_EQ(call.remoteInput, std::nullopt) << "no sudo password leaves this machine";
        EXPECT_EQ(call.server, server);
    }
    EXPECT_EQ(calls[0].timeoutSeconds, 12);
    EXPECT_EQ(calls[1].timeoutSeconds, 14);
}

TEST_F(Termination, AdministratorWithoutARowGoesThroughSudoWithTheFloorTimeOuts)
{
    ServerConfig server = terminationServer();
    server.connectTimeoutSeconds = 1;
    server.sudoEnabled = true;
    server.sudoPassword = u" secret "_s;
    m_preflight = preflightOutput(QString(psLine).replace(u"alice"_s, u"bob  "_s), QString());
    m_signal = stillRunning;

    const Result result
        = terminate(4242, u"gpu-1"_s, {server}, std::nullopt, true, std::nullopt, RemoteProcessSignal::kill);

    EXPECT_EQ(result.status, Status::sent);
    EXPECT_EQ(result.message,
              u"Sent SIGKILL to pid 4242 (python) on gpu-1, but the PID was still running after verification."_s);
    EXPECT_EQ(result.verification, Verification::stillRunning);
    ASSERT_TRUE(result.process);
    EXPECT_EQ(result.process->owner, u"bob"_s);
    const QList<FakeRunner::Call> calls = m_runner->calls();
    ASSERT_EQ(calls.size(), 2);
    for (const FakeRunner::Call& call : calls) {
        EXPECT_TRUE(call.command.startsWith(u"sudo -S -p '' "_s + RemoteTimeLimit::rootWords(call.timeoutSeconds)
                                            + u" bash -lc '"_s))
            << call.command.toStdString();
        EXPECT_EQ(call.remoteInput, u"secret\n"_s);
    }
    EXPECT_TRUE(calls[1].command.contains(u"kill -KILL 4242 "_s));
    EXPECT_EQ(calls[0].timeoutSeconds, 8);
    EXPECT_EQ(calls[1].timeoutSeconds, 10);
}

TEST_F(Termination, WhatTheSignalCommandReportsDecidesTheOutcome)
{
    struct Case {
        CommandOutput signal;
        Status status;
        std::optional<Reason> reason;
        Verification verification;
        QString message;
        bool liveRow;
    };
    const QString failure = u"Could not send SIGTERM to pid 4242 on gpu-1: "_s;
    const QString pressure = u" Pressure: CPU 97% >= 80%, RAM 12.0 GB >= 8.0 GB, GPU 40.0 GB >= 1.0 GB."_s;
    const QList<Case> cases{
        {stillRunning, Status::sent, std::nullopt, Verification::stillRunning,
         u"Sent SIGTERM to pid 4242 (python) on gpu-1, but the PID was still running after verification."_s + pressure,
         true},
        {u"motd only\n"_s, Status::sent, std::nullopt, Verification::unknown,
         u"Sent SIGTERM to pid 4242 (python) on gpu-1."_s + pressure, true},
        {u"__KESTROV_PROCESS_SIGNAL_KILL_REFUSED__\n1\nbash: line 1: kill: (4242) - Operation not permitted\n"_s,
         Status::failed, Reason::sshFailure, Verification::unknown,
         failure + u"bash: line 1: kill: (4242) - Operation not permitted"_s, false},
        {u"__KESTROV_PROCESS_SIGNAL_KILL_NO_PROCESS__\n1\nbash: line 1: kill: (4242) - No such process\n"_s,
         Status::rejected, Reason::processNotFound, Verification::notRunning,
         u"Pid 4242 is no longer running on gpu-1."_s, false},
        {std::unexpected(RunnerError::ssh(SSHError::timeout())), Status::failed, Reason::sshFailure,
         Verification::unknown, failure + description(SSHError::timeout()), false},
    };
    for (const Case& c : cases) {
        m_signal = c.signal;
        const Result result = terminateSelected();
        EXPECT_EQ(result.status, c.status) << result.message.toStdString();
        EXPECT_EQ(result.failureReason, c.reason);
        EXPECT_EQ(result.verification, c.verification);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.process, c.liveRow ? liveRow() : observedRow()) << result.message.toStdString();
    }
}

TEST_F(Termination, PreflightFailureAndAVanishedPidEndBeforeTheSignal)
{
    m_preflight = std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(255, u"Connection refused"_s)));
    Result result = terminateSelected();
    EXPECT_EQ(result.status, Status::failed);
    EXPECT_EQ(result.failureReason, Reason::sshFailure);
    EXPECT_EQ(result.message,
              u"Could not send SIGTERM to pid 4242 on gpu-1: "_s
                  + description(SSHError::nonZeroExit(255, u"Connection refused"_s)));
    EXPECT_EQ(result.process, observedRow());
    EXPECT_EQ(result.verification, Verification::unknown);

    // No process marker at all, or a table without the pid.
    for (const QString& output :
         {u"__KESTROV_PROCESS_SIGNAL_GPU__\n"_s, preflightOutput(u" 99 1 alice S 0 0 1 1 x x"_s)}) {
        m_preflight = output;
        result = terminateSelected();
        EXPECT_EQ(result.status, Status::rejected);
        EXPECT_EQ(result.failureReason, Reason::processNotFound);
        EXPECT_EQ(result.message, u"Pid 4242 is no longer running on gpu-1."_s);
        EXPECT_EQ(result.verification, Verification::notRunning);
        EXPECT_EQ(result.process, observedRow());
    }
    for (const FakeRunner::Call& call : m_runner->calls())
        EXPECT_TRUE(isPreflight(call)) << "no signal command went out";
}

TEST_F(Termination, LiveRowMustStillMatchAndStillBeEligible)
{
    // Another program now has the pid.
    m_preflight = preflightOutput(u" 4242 4100 alice R 97.4 3.0 00:02 12582912 node node server.js"_s);
    Result result = terminateSelected();
    EXPECT_EQ(result.status, Status::rejected);
    EXPECT_EQ(result.failureReason, Reason::processMismatch);
    EXPECT_EQ(result.message,
              u"Pid 4242 on gpu-1 no longer matches the selected row. Expected alice/python, found "
              "alice/node."_s);
    ASSERT_TRUE(result.process);
    EXPECT_EQ(result.process->executable, u"node"_s);

    // The same process, calmed down since the row was taken.
    m_preflight
        = preflightOutput(u" 4242 4100 alice S 2.0 0.1 01:02:03 2048 python python train.py --epochs 3"_s, QString());
    result = terminateSelected();
    EXPECT_EQ(result.failureReason, Reason::noResourcePressure);
    ASSERT_TRUE(result.process);
    EXPECT_EQ(result.process->cpuPercent, 2.0);

    // An administrator is held to the same process, not to the pressure.
    result = terminateSelected(observedRow(), true);
    EXPECT_EQ(result.status, Status::sent);
    EXPECT_EQ(result.message,
              u"Sent SIGTERM to pid 4242 (python) on gpu-1; the PID was not running after verification."_s);

    qsizetype signalCount = 0;
    for (const FakeRunner::Call& call : m_runner->calls())
        signalCount += isPreflight(call) ? 0 : 1;
    EXPECT_EQ(signalCount, 1);
}

// A pid the preflight finds under the program's own connection (a session's loop or command, which the process
// table leaves out, now holding a pid the row had): refused for anyone, and no signal goes out.
TEST_F(Termination, TheProgramsOwnProcessIsRefusedEvenToAnAdministrator)
{
    m_preflight = preflightOutput(psLine) + u"__KESTROV_PROCESS_SIGNAL_OWN__\nown\n"_s;
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrator" : "owner");
        const Result result = terminateSelected(observedRow(), admin);
        EXPECT_EQ(result.status, Status::rejected);
        EXPECT_EQ(result.failureReason, Reason::telemetryHelper);
        EXPECT_EQ(result.message,
                  u"Refusing to signal pid 4242 because it appears to be ORIV Danth telemetry collection."_s);
        EXPECT_EQ(result.process, liveRow());
    }
    for (const FakeRunner::Call& call : m_runner->calls())
        EXPECT_TRUE(isPreflight(call)) << "no signal command went out";
}

TEST(ProcessStillMatches, ComparesIdentityTrimmedAndSkipsEmptyNames)
{
    const ProcessStat observed = observedRow();
    ProcessStat live = observed;
    live.cpuPercent = 1;
    live.command = u"  python train.py --epochs 3 "_s;
    live.owner = u" alice\n"_s;
    EXPECT_TRUE(ProcessTermination::processStillMatches(live, observed));
    live.executable.clear();
    live.command.clear();
    EXPECT_TRUE(ProcessTermination::processStillMatches(live, observed)) << "empty names still match";
    live.owner = u"Alice"_s;
    EXPECT_FALSE(ProcessTermination::processStillMatches(live, observed)) << "the owner's case counts";
    live = observed;
    live.serverName = u"gpu-2"_s;
    EXPECT_FALSE(ProcessTermination::processStillMatches(live, observed));
    live = observed;
    live.command = u"python train.py --epochs 4"_s;
    EXPECT_FALSE(ProcessTermination::processStillMatches(live, observed));
}

TEST_F(Termination, RequestWaitsForTheRunnerWithoutBlockingTheCaller)
{
    m_runner->holdAnswers(true);
    const ProcessStat row = observedRow();
    QFuture<Result> future = RemoteTelemetryCollector(context()).terminateProcess(
        row, {terminationServer()}, RemoteProcessSignal::terminate, false, u"alice"_s);
    EXPECT_FALSE(future.isFinished());
    ASSERT_EQ(m_runner->heldCount(), 1);
    m_runner->release(0);
    ASSERT_TRUE(kestrov::test::eventually([&] { return m_runner->heldCount() == 1; }, std::chrono::seconds(10),
                                          std::chrono::milliseconds(5)));
    EXPECT_FALSE(future.isFinished());
    m_runner->release(0);
    EXPECT_EQ(waitForResult(future).status, Status::sent);
}

TEST(RemoteProcessTerminationValues, EqualValuesHashAlikeAndRawValuesAreTheCaseNames)
{
    Result a;
    a.status = Status::sent;
    a.serverName = u"gpu-1"_s;
    a.pid = 4242;
    a.process = observedRow();
    Result b = a;
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
    b.process->cpuPercent = 1;
    const QSet<Result> results{a, b, a};
    EXPECT_EQ(results.size(), 2);
    EXPECT_EQ(rawValue(RemoteProcessSignal::terminate), u"TERM"_s);
    EXPECT_EQ(title(RemoteProcessSignal::kill), u"SIGKILL"_s);
    EXPECT_EQ(allCases<Reason>().size(), 14);
    EXPECT_EQ(rawValue(Reason::invalidPID), u"invalidPID"_s);
    EXPECT_EQ(rawValue(Verification::stillRunning), u"stillRunning"_s);
    const RemoteProcessTerminationEligibility e{false, Reason::zombieProcess, std::nullopt, u"m"_s};
    EXPECT_EQ(qHash(e), qHash(RemoteProcessTerminationEligibility(e)));
}

} // namespace
