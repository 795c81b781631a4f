// Collection passes against the lab's server over its real sshd and the real SSH runner: the
// stand-in nvidia-smi, the machine's real ps, /proc and /sys, a real log file, an unreachable port,
// and sudo with a password on standard input and without one.
#include "LabGPURegistration.h"
#include "support/LabPassAlerts.h"
#include "support/LabShell.h"

#include "collection/ProcessClassification.h"
#include "collection/TelemetryCommand.h"
#include "collector/RemoteTelemetryCollector.h"
#include "collector/ServerCollection.h"
#include "collector/TelemetryBundleCommand.h"
#include "collector/TelemetrySection.h"
#include "concurrent/ReadyFuture.h"
#include "parsers/GPUProcessStatParser.h"
#include "parsers/ProcessStatParser.h"
#include "ssh/SSHChild.h"
#include "ssh/SessionFraming.h"
#include "text/RandomToken.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class OnLabCollector : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        // The lab's process table is the whole machine's: zombies and runaways of other work would
        // add process alerts that these tests do not look at.
        m_server.processAnomalyAlertsEnabled = false;
    }

    void TearDown() override
    {
        if (!m_background.isEmpty())
            shell(u"kill "_s + m_background.join(u' ') + u" 2>/dev/null; true"_s);
        LabShellTest::TearDown();
    }

    // The public-address lookup of the SSH access step goes to a loopback port where nothing listens.
    CollectionContext context() const
    {
        CollectionContext c{m_runner, {}, m_passwords, &m_cache};
        c.sshAccess.publicAddressEndpoint = u"http://127.0.0.1:9/"_s;
        return c;
    }

    AppSnapshot collect(const QList<ServerConfig>& servers) const
    {
        return waitForResult(RemoteTelemetryCollector(context()).collect(servers));
    }

    // Runs a script the way the collector runs its scripts.
    CommandOutput runScript(const QString& script, const ServerConfig& server) const
    {
        return waitForResult(runTelemetryCommand(context(), script, server, 60));
    }

    // A `sleep` of the lab account that the stand-in nvidia-smi lists as using `memoryMB` on GPU `gpu`,
    // registered in the lab's folder `apps`.
    qint64 startGPUSleeper(const QString& apps, qint64 memoryMB, int gpu = 0)
    {
        const CommandOutput pid
            = shell(u"nohup sleep 600 >/dev/null 2>&1 </dev/null & p=$!; f="_s + ShellQuote::quoted(apps + u'/')
                    + u"\"$p\" && "_s + test::gpuRegistrationCommand(u"\"$f\""_s, gpu, memoryMB) + u"; echo \"$p\""_s);
        EXPECT_TRUE(pid) << description(pid.error()).toStdString();
        if (!pid)
            return 0;
        m_background << pid->trimmed();
        return pid->trimmed().toLongLong();
    }

    // A local port where nothing listens.
    static quint16 closedPort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 1;
        return probe.serverPort();
    }

    // Another account and the server's own account each run a process that copies the pass's token
    // into its command line, before the script reads the table: both stay in the server's process
    // list, and the script's own processes (which carry the token) leave it.
    void expectOnlyTheScriptsOwnProcessesLeave(const ServerConfig& account)
    {
        KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
        ServerConfig server = account;
        server.processLimit = 5000;
        const QString token = RandomToken::make();
        const QString forged = u"nohup bash -c 'sleep 600 & c=$!; trap \"kill $c\" TERM; wait' "_s + token
            + u" >/dev/null 2>&1 </dev/null & p=$!"_s;
        const qint64 theirs = startNeighbourProcess(otherAccount(otherUser), forged).pid;
        ASSERT_GT(theirs, 1);
        const qint64 ours = startNeighbourProcess(server, forged).pid;
        ASSERT_GT(ours, 1);

        const CommandOutput output = runScript(telemetryBundleCommand(server, token), server);
        ASSERT_TRUE(output) << description(output.error()).toStdString();
        TelemetryBundleResult bundle;
        bundle.output = *output;
        bundle.passToken = token;
        const ServerCollectionResult result = waitForResult(ServerCollection::collectFromBundle(
            context(), server, bundle, QDateTime::currentDateTimeUtc(), readyFuture(ServerAccessData{})));

        QList<qint64> withToken;
        for (const ProcessStat& process : result.processes) {
            if (process.command.contains(token))
                withToken << process.pid;
        }
        std::sort(withToken.begin(), withToken.end());
        EXPECT_EQ(withToken, (QList<qint64>{std::min(theirs, ours), std::max(theirs, ours)}))
            << "the forged processes " << theirs << " and " << ours << " must stay, the script's own must leave";
        const QSet<qint64> named
            = passProcessIDs(sectionText(parseTelemetryBundle(*output), TelemetrySection::processes), token);
        EXPECT_GE(named.size(), 3) << "the script's shell, ps and awk";
        EXPECT_FALSE(named.contains(theirs) || named.contains(ours));
    }

    KeychainPasswordStore m_passwords{std::make_shared<InMemorySecretStore>()};
    mutable PublicIPCache m_cache;
    QStringList m_background;
};

TEST_F(OnLabCollector, PassReadsTheStandInGPUsTheRealProcessTableAndTheMachinesSensors)
{
    KESTROV_LAB_VALUE_OR_SKIP(apps, "KESTROV_LAB_GPU_APPS");
    const qint64 sleeper = startGPUSleeper(apps, 4096);
    ASSERT_GT(sleeper, 0);

    const AppSnapshot snapshot = collect({m_server});

    ASSERT_EQ(snapshot.servers.size(), 1);
    const ServerSummary& summary = snapshot.servers[0];
    ASSERT_EQ(summary.state, ServerConnectionState::connected) << snapshot.alerts.value(0).message.toStdString();
    ASSERT_EQ(summary.gpus.size(), 2);
    EXPECT_EQ(summary.gpus[0].name, u"NVIDIA H100 80GB HBM3");
    EXPECT_EQ(summary.gpus[1].name, u"NVIDIA RTX A6000");
    EXPECT_LE(summary.lastSeen, snapshot.timestamp);
    EXPECT_TRUE(test::passAlerts(snapshot).isEmpty());

    // The account's own process, merged with its GPU process. (That the pass leaves out its own
    // processes, and only those, is checked on the script's own table below: other passes on the
    // shared lab run scripts of their own, which are not this pass's.)
    std::optional<ProcessStat> found;
    for (const ProcessStat& process : snapshot.processes) {
        EXPECT_EQ(process.serverName, u"kestrov-lab");
        EXPECT_EQ(process.capturedAt, summary.lastSeen);
        if (process.pid == sleeper)
            found = process;
    }
    ASSERT_TRUE(found) << "pid " << sleeper << " among " << snapshot.processes.size() << " processes";
    EXPECT_EQ(found->owner, m_server.user);
    EXPECT_EQ(found->command.trimmed(), u"sleep 600") << "ps pads the name column before it";
    EXPECT_EQ(found->kind, ProcessKind::gpu);
    ASSERT_TRUE(found->gpuMemoryMB);
    EXPECT_NEAR(*found->gpuMemoryMB, 4096, 64);
    EXPECT_EQ(found->gpuBusID, u"00000000:3B:00.0"_s);

    // The lab's server is this machine: its sensors are the ones /proc and /sys show here.
    ASSERT_EQ(snapshot.sensors.size(), 1);
    const SystemSensors& sensors = snapshot.sensors[0];
    EXPECT_EQ(sensors.loadAverage.size(), 3);
    QFile diskstats(u"/proc/diskstats"_s);
    ASSERT_TRUE(diskstats.open(QIODevice::ReadOnly));
    const QString devices = QString::fromUtf8(diskstats.readAll());
    for (const DiskIORate& disk : sensors.diskIO)
        EXPECT_TRUE(devices.contains(u' ' + disk.device + u' ')) << disk.device.toStdString();
    qsizetype zones = 0;
    for (const QString& zone : QDir(u"/sys/class/thermal"_s).entryList({u"thermal_zone*"_s})) {
        QFile temp(u"/sys/class/thermal/"_s + zone + u"/temp"_s);
        if (temp.open(QIODevice::ReadOnly)) {
            const double celsius = temp.readAll().trimmed().toDouble() / 1000.0;
            zones += celsius > -50 && celsius < 200 ? 1 : 0;
        }
    }
    EXPECT_EQ(sensors.cpuTemperatures.size(), zones);
}

// A busy server: 320 processes of the account that have used some CPU, and an idle GPU holder (a notebook
// kernel holding its memory at no CPU) that sorts below all of them. The table keeps its usual 300 busiest
// rows and the holder with them, so its GPU memory keeps its owner and command.
// nvidia-smi names each GPU process's bus and each GPU's own: a process is on the GPU it was placed on, and on no
// other.
TEST_F(OnLabCollector, EachGPUHoldsTheProcessesNvidiaSmiPlacedOnIt)
{
    KESTROV_LAB_VALUE_OR_SKIP(apps, "KESTROV_LAB_GPU_APPS");
    const qint64 onFirst = startGPUSleeper(apps, 2048, 0);
    const qint64 onSecond = startGPUSleeper(apps, 1024, 1);
    ASSERT_GT(onFirst, 0);
    ASSERT_GT(onSecond, 0);
    ServerConfig server = m_server;
    server.processLimit = 5000;

    const AppSnapshot snapshot = collect({server});

    ASSERT_EQ(snapshot.servers.size(), 1);
    const QList<GPUStat>& gpus = snapshot.servers[0].gpus;
    ASSERT_EQ(gpus.size(), 2);
    const auto row = [&](qint64 pid) {
        const auto found = std::ranges::find(snapshot.processes, pid, &ProcessStat::pid);
        return found == snapshot.processes.end() ? ProcessStat{} : *found;
    };
    const ProcessStat first = row(onFirst);
    const ProcessStat second = row(onSecond);
    ASSERT_EQ(first.pid, onFirst);
    ASSERT_EQ(second.pid, onSecond);
    EXPECT_TRUE(gpus[0].holds(first)) << first.gpuBusID.value_or(u"no bus"_s).toStdString();
    EXPECT_FALSE(gpus[1].holds(first));
    EXPECT_TRUE(gpus[1].holds(second)) << second.gpuBusID.value_or(u"no bus"_s).toStdString();
    EXPECT_FALSE(gpus[0].holds(second));
    EXPECT_FALSE(gpus[0].mayHold(second, gpus));
}

TEST_F(OnLabCollector, AnIdleGPUHolderBehindMoreThanTheTablesRowsOfBusierProcessesStaysInTheTable)
{
    KESTROV_LAB_VALUE_OR_SKIP(apps, "KESTROV_LAB_GPU_APPS");
    const qint64 holder = startGPUSleeper(apps, 40960);
    ASSERT_GT(holder, 0);
    constexpr int busier = 320;
    // Each counts to 30000 (a tenth of a second or so of CPU), then sleeps: its CPU share stays above the
    // holder's 0.0 while the test runs.
    const CommandOutput started
        = shell(u"for i in $(seq %1); do nohup sh -c 'i=0; while [ $i -lt 30000 ]; do i=$((i+1)); done; exec sleep "
                "600' >/dev/null 2>&1 </dev/null & echo $!; done"_s.arg(busier));
    ASSERT_TRUE(started) << description(started.error()).toStdString();
    const QStringList pids = started->split(u'\n', Qt::SkipEmptyParts);
    m_background << pids;
    ASSERT_EQ(pids.size(), busier);
    ASSERT_TRUE(eventually([&] {
        const CommandOutput counting = shell(u"pgrep -c -u \"$(id -un)\" -f '^sh -c i=0' || true"_s);
        return counting && counting->trimmed() == u"0";
    })) << "the busier processes are still counting";
    ASSERT_EQ(m_server.processLimit, 300);

    const AppSnapshot snapshot = collect({m_server});

    ASSERT_EQ(snapshot.servers.size(), 1);
    ASSERT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    std::optional<ProcessStat> found;
    for (const ProcessStat& process : snapshot.processes) {
        if (process.pid == holder)
            found = process;
    }
    ASSERT_TRUE(found) << "pid " << holder << " among " << snapshot.processes.size() << " processes";
    EXPECT_EQ(found->owner, m_server.user);
    EXPECT_EQ(found->command.trimmed(), u"sleep 600");
    ASSERT_TRUE(found->gpuMemoryMB);
    EXPECT_NEAR(*found->gpuMemoryMB, 40960, 64);
    // The table's cut is the 300 busiest rows (less the pass's own few, which it leaves out): all busier than the
    // holder, which stands below the cut.
    const qsizetype busierRows
        = std::count_if(snapshot.processes.cbegin(), snapshot.processes.cend(),
                        [&](const ProcessStat& process) { return process.cpuPercent > found->cpuPercent; });
    EXPECT_GE(busierRows, 290) << "the holder was no idle process behind the table's cut";
    EXPECT_LE(snapshot.processes.size(), 300 + 64) << "the cut still holds for the others";
}

// A server whose nvidia-smi names 20,000 GPU processes (an nvidia-smi of the test's folder, first on the
// PATH): together their pids are longer than one argument may be, and the table still comes whole, with
// the one of them that is a real process of the account.
TEST_F(OnLabCollector, TwentyThousandGPUProcessesKeepTheProcessTable)
{
    const CommandOutput started = shell(u"nohup sleep 600 >/dev/null 2>&1 </dev/null & echo $!"_s);
    ASSERT_TRUE(started) << description(started.error()).toStdString();
    const QString holder = started->trimmed();
    m_background << holder;
    const QString tool = folder() + u"/nvidia-smi"_s;
    const QString program = uR"(#!/bin/sh
case "$*" in *compute-apps*) ;; *) exit 0 ;; esac
awk -v h=HOLDER 'BEGIN { for (p = 4000000; p < 4020000; p++) printf "%d, python3, 10, 00000000:3B:00.0\n", p
print h ", sleep, 10, 00000000:3B:00.0" }'
)"_s.replace(u"HOLDER"_s, holder);
    const CommandOutput made = shell(u"cat > "_s + ShellQuote::quoted(tool) + u" <<'KESTROV_EOF'\n"_s + program
                                     + u"KESTROV_EOF\nchmod 755 "_s + ShellQuote::quoted(tool));
    ASSERT_TRUE(made) << description(made.error()).toStdString();
    ServerConfig server = m_server;
    server.processLimit = 25;

    const CommandOutput output = runScript(u"PATH="_s + ShellQuote::quoted(folder()) + u":$PATH\n"_s
                                               + telemetryBundleCommand(server, RandomToken::make()),
                                           server);

    ASSERT_TRUE(output) << description(output.error()).toStdString();
    const TelemetryBundle bundle = parseTelemetryBundle(*output);
    EXPECT_EQ(sectionText(bundle, TelemetrySection::gpuProcesses).count(u'\n'), 20001);
    const QList<ProcessStat> rows
        = ProcessStatParser::parse(sectionText(bundle, TelemetrySection::processes), server.name, QDateTime());
    EXPECT_GE(rows.size(), 20) << "the table's busiest rows";
    EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(),
                            [&](const ProcessStat& row) { return QString::number(row.pid) == holder; }))
        << "the GPU holder " << holder.toStdString() << " below the table's cut";
}

TEST_F(OnLabCollector, BundleScriptReadsEverySectionAndTheLastLinesOfARealLogWithAHostilePath)
{
    const QString log = folder() + u"/it's $(touch pwned1) `touch pwned2` \"q\";touch pwned3 &.log"_s;
    const CommandOutput made
        = shell(u"for i in $(seq 1 150); do echo \"step $i | loss 0.5\"; done > "_s + ShellQuote::quoted(log));
    ASSERT_TRUE(made) << description(made.error()).toStdString();
    ServerConfig server = m_server;
    server.logPaths = {u"  "_s + log + u"\n"_s, u"/not/read.log"_s};

    const CommandOutput output = runScript(telemetryBundleCommand(server), server);

    ASSERT_TRUE(output) << description(output.error()).toStdString();
    const TelemetryBundle bundle = parseTelemetryBundle(*output);
    EXPECT_EQ(bundle.keys(), allCases<TelemetrySection>());
    QString tail;
    for (int i = 31; i <= 150; ++i)
        tail += u"step %1 | loss 0.5\n"_s.arg(i);
    EXPECT_EQ(sectionText(bundle, TelemetrySection::log), tail + u'\n');
    EXPECT_EQ(sectionText(bundle, TelemetrySection::gpu).count(u"NVIDIA"_s), 2);
    EXPECT_TRUE(sectionText(bundle, TelemetrySection::diskIO).startsWith(u"---DPRE---\n"_s));
    EXPECT_TRUE(sectionText(bundle, TelemetrySection::diskIO).contains(u"\n---DMID---\n"_s));
    EXPECT_TRUE(sectionText(bundle, TelemetrySection::diskIO).contains(u"\n---DEND---\n"_s));
    EXPECT_FALSE(sectionText(bundle, TelemetrySection::processes).trimmed().isEmpty());
    EXPECT_EQ(payloadTraces(), QString()) << "no part of the path ran";

    EXPECT_EQ(collect({server}).servers.value(0).state, ServerConnectionState::connected);
}

// Another account's GPU process whose executable's name holds commas (and so does the name the
// kernel keeps): its memory and bus id stay its own.
TEST_F(OnLabCollector, AnotherAccountsGPUProcessWithCommasInItsNameKeepsItsMemory)
{
    KESTROV_LAB_VALUE_OR_SKIP(apps, "KESTROV_LAB_GPU_APPS");
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    const qint64 pid = startNeighbourProcess(otherAccount(otherUser),
                                             u"cp /bin/sleep 'a,99999,b' && { nohup ./'a,99999,b' 600 >/dev/null 2>&1 "
                                             "</dev/null & p=$!; } && f="_s
                                                 + ShellQuote::quoted(apps + u'/') + u"\"$p\" && "_s
                                                 + test::gpuRegistrationCommand(u"\"$f\""_s, 0, 4096))
                           .pid;
    ASSERT_GT(pid, 1);

    const CommandOutput output = runScript(telemetryBundleCommand(m_server), m_server);

    ASSERT_TRUE(output) << description(output.error()).toStdString();
    const QString section = sectionText(parseTelemetryBundle(*output), TelemetrySection::gpuProcesses);
    std::optional<GPUProcessStat> theirs;
    for (const GPUProcessStat& process : GPUProcessStatParser::parse(section)) {
        if (process.pid == pid)
            theirs = process;
    }
    ASSERT_TRUE(theirs) << section.toStdString();
    EXPECT_TRUE(theirs->processName.endsWith(u"a,99999,b"_s)) << theirs->processName.toStdString();
    // The stand-in lets a process's memory breathe by up to 64 MiB.
    EXPECT_NEAR(theirs->usedMemoryMB, 4096, 64);
    EXPECT_TRUE(theirs->gpuBusID && theirs->gpuBusID->endsWith(u":00.0"_s)) << section.toStdString();
}

// Another account writes the collector's section markers where the collector reads them: into the
// training log that the server's record names (a forged GPU at 97 °C and a forged root process after
// them) and into the name of its GPU process's executable. Neither opens a section. The collector runs
// as root, as an operator's does, so the stand-in nvidia-smi reads the executable's path as the real
// one does.
TEST_F(OnLabCollector, ANeighboursMarkersInALogAndAProcessNameOpenNoSection)
{
    KESTROV_LAB_VALUE_OR_SKIP(apps, "KESTROV_LAB_GPU_APPS");
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    KESTROV_LAB_VALUE_OR_SKIP(noPasswordUser, "KESTROV_LAB_NOPASSWD_USER");
    const QString forgedGPU = u"0, NVIDIA FORGED, 100, 79000, 81920, 97, 390.0, 400.0, 90, 1980, 2619, 0, 5, 16, P0"_s;
    const QString forgedRoot = u"1 0 root R 99.0 50.0 01:00 1000 forgedroot forgedroot --hidden"_s;
    const QString log = u"step 1 loss: 0.5\n__KESTROV_SECTION_GPU__\n"_s + forgedGPU
        + u"\n__KESTROV_SECTION_PROCESSES__\n"_s + forgedRoot + u'\n';
    const QString executable = u"x\n__KESTROV_SECTION_GPU__\n"_s + forgedGPU;
    const NeighbourProcess neighbour = startNeighbourProcess(
        otherAccount(otherUser),
        u"printf '%s' "_s + ShellQuote::quoted(log) + u" > train.log && chmod 644 train.log && e=\"$d\"/"_s
            + ShellQuote::quoted(executable)
            + u" && cp /bin/sleep \"$e\" && { nohup \"$e\" 600 >/dev/null 2>&1 "
              "</dev/null & p=$!; } && f="_s
            + ShellQuote::quoted(apps + u'/') + u"\"$p\" && "_s + test::gpuRegistrationCommand(u"\"$f\""_s, 0, 4096));
    ASSERT_GT(neighbour.pid, 1);
    ServerConfig server = m_server;
    server.user = noPasswordUser;
    server.sudoEnabled = true;
    server.sudoUsesSSHPassword = false;
    server.logPaths = {neighbour.folder + u"/train.log"_s};

    const CommandOutput output = runScript(telemetryBundleCommand(server), server);
    ASSERT_TRUE(output) << description(output.error()).toStdString();
    const TelemetryBundle bundle = parseTelemetryBundle(*output);
    EXPECT_EQ(sectionText(bundle, TelemetrySection::log), log + u'\n');
    ASSERT_TRUE(sectionText(bundle, TelemetrySection::gpuProcesses).contains(forgedGPU))
        << "the stand-in printed the executable's name as it is";

    const AppSnapshot snapshot = collect({server});
    ASSERT_EQ(snapshot.servers.size(), 1);
    ASSERT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    ASSERT_EQ(snapshot.servers[0].gpus.size(), 2);
    EXPECT_EQ(snapshot.servers[0].gpus[0].name, u"NVIDIA H100 80GB HBM3");
    EXPECT_EQ(snapshot.servers[0].gpus[1].name, u"NVIDIA RTX A6000");
    for (const ProcessStat& process : snapshot.processes)
        EXPECT_NE(process.executable, u"forgedroot"_s);
    for (const KestrovAlert& alert : snapshot.alerts)
        EXPECT_FALSE(alert.message.contains(u"97"_s) || alert.title.contains(u"FORGED"_s))
            << alert.message.toStdString();
}

// Another account names its process like the collection's tools (executable "tail", arguments that
// hold "tail -n 120", a section marker, "ps -eo pid=" and the agent's name): it stays in the table. The script's own
// processes carry the pass's token: the table's last line names them, and only they are left out of it.
TEST_F(OnLabCollector, ANeighboursProcessNamedLikeTheCollectionsToolsStaysInTheTable)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    // A copy of bash named "tail" that waits on a sleep, its arguments spelling the collection's tools.
    const qint64 pid = startNeighbourProcess(
                           otherAccount(otherUser),
                           u"cp /bin/bash tail && { nohup ./tail -c 'sleep 600 & c=$!; trap \"kill $c\" TERM; wait' "
                           "'tail -n 120 __KESTROV_SECTION_GPU__ ps -eo pid= kestrov-agent' >/dev/null 2>&1 </dev/null "
                           "& p=$!; }"_s)
                           .pid;
    ASSERT_GT(pid, 1);
    ServerConfig server = m_server;
    server.processLimit = 5000;

    const QString token = RandomToken::make();
    const CommandOutput output = runScript(telemetryBundleCommand(server, token), server);
    ASSERT_TRUE(output) << description(output.error()).toStdString();
    const QString section = sectionText(parseTelemetryBundle(*output), TelemetrySection::processes);
    const QList<ProcessStat> table = ProcessStatParser::parse(section, server.name, QDateTime());
    const ProcessClassification::PassProcesses pass{token, {server.loginName()}, passProcessIDs(section, token)};
    EXPECT_GE(pass.pids.size(), 3) << "the script's shell, ps and awk";
    QList<qint64> ownRows;
    std::optional<ProcessStat> theirs;
    for (const ProcessStat& process : table) {
        if (pass.pids.contains(process.pid))
            ownRows << process.pid;
        if (process.pid == pid)
            theirs = process;
    }
    EXPECT_TRUE(ownRows.isEmpty()) << "the script's own rows were sent";
    ASSERT_TRUE(theirs) << "pid " << pid << " among " << table.size() << " rows";
    EXPECT_EQ(theirs->owner, otherUser);
    EXPECT_FALSE(ProcessClassification::isPassHelperProcess(*theirs, pass));

    const AppSnapshot snapshot = collect({server});
    ASSERT_EQ(snapshot.servers.value(0).state, ServerConnectionState::connected);
    EXPECT_TRUE(std::any_of(snapshot.processes.cbegin(), snapshot.processes.cend(), [pid](const ProcessStat& process) {
        return process.pid == pid;
    })) << "the neighbour's process left the table";
}

TEST_F(OnLabCollector, ProcessesThatCopyThePassTokenStayInTheTable)
{
    expectOnlyTheScriptsOwnProcessesLeave(m_server);
}

// A command run through the program that prints, once `seconds` have passed, its own process chain from its shell
// up: "<pid> <ppid> <comm> <args>" per line.
QString chainAfter(int seconds, const QString& marker)
{
    return u"sleep %1; : %2; p=$$; while [ \"$p\" -gt 1 ]; do ps -o pid=,ppid=,comm=,args= -p \"$p\" || break; "
           "p=$(ps -o ppid= -p \"$p\" | tr -d ' '); done"_s.arg(seconds)
               .arg(marker);
}

// The program's own part of a chain that chainAfter printed: from the command's shell up to the ssh server's process
// of the program's connection.
struct OwnChain {
    QSet<qint64> pids;
    // The session's loop and nonce, when the command ran in one.
    qint64 loop = 0;
    std::optional<QString> loopNonce;
};

OwnChain ownPart(const QString& chain)
{
    OwnChain own;
    static const QRegularExpression loop(u"kestrov-session ([0-9A-Fa-f]+)\\s*$"_s);
    for (const QString& line : chain.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.simplified().split(u' ');
        own.pids.insert(words.value(0).toLongLong());
        if (const QRegularExpressionMatch match = loop.match(line); match.hasMatch()) {
            // The loop's subshells show its command line too; the loop itself is the last of them.
            own.loop = words.value(0).toLongLong();
            own.loopNonce = match.captured(1);
        }
        if (words.value(2).startsWith(u"sshd"))
            break;
    }
    return own;
}

// A busy server as a pass finds it: the program runs commands in several of its sessions (and, past the pool's size,
// in one-off children on the same connection), each with its loop, time limit, shell, child and output cutters;
// the user runs a shell loop of their own over a connection of their own; the user and another account each run a
// copy of one of the program's session loops, command line and nonce alike. The table holds the user's own
// processes and both copies, and none of the program's.
TEST_F(OnLabCollector, TheProgramsOwnSessionsAndCommandsLeaveTheTableWhileTheUsersOwnAndCopiesStay)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    KESTROV_LAB_VALUE_OR_SKIP(knownHosts, "KESTROV_LAB_SSH_KNOWN_HOSTS");
    ServerConfig server = m_server;
    server.processLimit = 5000;
    const QString marker = u"kestrov-own-"_s + RandomToken::make();

    // The pool's sessions start beside the first commands that find none idle; a few rounds make them ready.
    std::optional<QString> nonce;
    qint64 nonceLoop = 0;
    for (int round = 0; round < 5 && !nonce; ++round) {
        QList<QFuture<CommandOutput>> warming;
        for (int i = 0; i < 4; ++i)
            warming << m_runner->runAsync(chainAfter(0, marker), m_server, 60);
        for (QFuture<CommandOutput>& command : warming) {
            const CommandOutput chain = waitForResult(std::move(command));
            ASSERT_TRUE(chain) << description(chain.error()).toStdString();
            if (const OwnChain own = ownPart(*chain); own.loopNonce) {
                nonce = own.loopNonce;
                nonceLoop = own.loop;
            }
        }
    }
    ASSERT_TRUE(nonce) << "no command ran in a session";

    // The copies: the loop's own command line with the session's nonce, reading a pipe that never ends.
    QString copy = SessionFraming::loopCommand(nonce->toLatin1(), SSHChild::outputLimitBytes).commandLine;
    ASSERT_TRUE(copy.startsWith(u"exec "_s));
    copy = u"mkfifo f; nohup "_s + copy.mid(5) + u" <>f >/dev/null 2>&1 & p=$!"_s;
    const qint64 theirCopy = startNeighbourProcess(otherAccount(otherUser), copy).pid;
    const qint64 userCopy = startNeighbourProcess(m_server, copy).pid;
    ASSERT_GT(theirCopy, 1);
    ASSERT_GT(userCopy, 1);

    // The user's own shell loop, over a connection of its own, as from the user's terminal.
    QProcess userShell;
    userShell.start(u"/usr/bin/ssh"_s,
                    {u"-p"_s, QString::number(m_server.port), u"-i"_s, m_server.identityFile.value_or(QString()),
                     u"-o"_s, u"UserKnownHostsFile="_s + knownHosts, u"-o"_s, u"BatchMode=yes"_s, u"-o"_s,
                     u"ControlPath=none"_s, u"-T"_s, m_server.user + u'@' + m_server.host,
                     u"echo $$; for i in $(seq 90); do sleep 1; done; : user-loop"_s});
    ASSERT_TRUE(userShell.waitForReadyRead(30000)) << userShell.readAllStandardError().toStdString();
    const QString userLoop = QString::fromUtf8(userShell.readLine()).trimmed();
    m_background << userLoop;

    // Commands of the program that run while the pass reads the table.
    QList<QFuture<CommandOutput>> busy;
    for (int i = 0; i < 6; ++i)
        busy << m_runner->runAsync(chainAfter(6, marker), m_server, 60);
    QThread::sleep(1);

    const AppSnapshot snapshot = collect({server});

    QSet<qint64> program{nonceLoop};
    int inSessions = 0;
    for (QFuture<CommandOutput>& command : busy) {
        const CommandOutput chain = waitForResult(std::move(command));
        ASSERT_TRUE(chain) << description(chain.error()).toStdString();
        const OwnChain own = ownPart(*chain);
        program.unite(own.pids);
        inSessions += own.loopNonce ? 1 : 0;
    }
    userShell.kill();
    userShell.waitForFinished();
    EXPECT_GE(inSessions, 2) << "the pass's table was to see commands of several sessions";
    ASSERT_EQ(snapshot.servers.size(), 1);
    ASSERT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    QList<qint64> copies;
    bool userLoopListed = false;
    for (const ProcessStat& process : snapshot.processes) {
        EXPECT_FALSE(program.contains(process.pid) || program.contains(process.parentPID))
            << "the program's own process " << process.pid << " (" << process.command.toStdString() << ")";
        EXPECT_FALSE(process.command.contains(marker)) << process.command.toStdString();
        if (process.command.contains(u"kestrov-session "_s + *nonce))
            copies << process.pid;
        userLoopListed = userLoopListed || QString::number(process.pid) == userLoop;
    }
    EXPECT_TRUE(userLoopListed) << "the user's own shell loop, pid " << userLoop.toStdString();
    // (A copy's own subshells show its command line as well.)
    EXPECT_TRUE(copies.contains(theirCopy)) << "another account's copy of the session loop, pid " << theirCopy;
    EXPECT_TRUE(copies.contains(userCopy)) << "the user's own copy of the session loop, pid " << userCopy;
}

TEST_F(OnLabCollector, DisabledServersAreSkippedAndNoServerGivesTheEmptySnapshot)
{
    EXPECT_EQ(collect({}), AppSnapshot::empty());
    ServerConfig off = m_server;
    off.id = QUuid::createUuid();
    off.name = u"switched-off"_s;
    off.port = closedPort();
    off.isEnabled = false;
    EXPECT_EQ(collect({off}), AppSnapshot::empty());

    const AppSnapshot snapshot = collect({off, m_server});
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].name, u"kestrov-lab");
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    EXPECT_TRUE(test::passAlerts(snapshot).isEmpty());
}

TEST_F(OnLabCollector, UnreachablePortGivesTheOfflineEntryWithTheSameAlertOnTheNextPass)
{
    ServerConfig down = m_server;
    down.id = QUuid::createUuid();
    down.name = u"unreachable"_s;
    down.port = closedPort();

    const AppSnapshot first = collect({down, m_server});
    const AppSnapshot second = collect({down, m_server});

    for (const AppSnapshot& snapshot : {first, second}) {
        ASSERT_EQ(snapshot.servers.size(), 2);
        EXPECT_EQ(snapshot.servers[0].name, u"kestrov-lab");
        EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
        EXPECT_EQ(snapshot.servers[1].state, ServerConnectionState::offline);
        EXPECT_TRUE(snapshot.servers[1].gpus.isEmpty());
        const QList<KestrovAlert> alerts = test::passAlerts(snapshot);
        ASSERT_EQ(alerts.size(), 1);
        const KestrovAlert& alert = alerts[0];
        EXPECT_EQ(alert.severity, AlertSeverity::critical);
        EXPECT_EQ(alert.title, u"SSH collection failed");
        EXPECT_EQ(alert.serverName, u"unreachable"_s);
        EXPECT_TRUE(alert.message.startsWith(u"SSH exited with code 255: "_s)) << alert.message.toStdString();
        EXPECT_TRUE(alert.message.contains(u"Connection refused"_s)) << alert.message.toStdString();
        const QList<LabEvent> events = test::passEvents(snapshot);
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].category, u"collection");
        EXPECT_EQ(events[0].message, alert.message);
    }
    EXPECT_EQ(test::passAlerts(second)[0].id, test::passAlerts(first)[0].id);
    EXPECT_EQ(test::passEvents(second)[0].id, test::passEvents(first)[0].id);
}

// Collection under sudo, on the lab's sudo accounts: both sign in with the lab's key; one's sudo asks for its
// password every time, the other's never does.
class OnLabCollectorSudo : public OnLabCollector {
protected:
    void SetUp() override
    {
        OnLabCollector::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(passwordUser, "KESTROV_LAB_PASSWORD_USER");
        KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
        KESTROV_LAB_VALUE_OR_SKIP(noPasswordUser, "KESTROV_LAB_NOPASSWD_USER");
        m_password = password;
        m_askingSudo = m_server;
        m_askingSudo.name = u"sudo-asks"_s;
        m_askingSudo.user = passwordUser;
        m_askingSudo.sudoEnabled = true;
        m_askingSudo.sudoUsesSSHPassword = false;
        m_silentSudo = m_askingSudo;
        m_silentSudo.name = u"sudo-silent"_s;
        m_silentSudo.user = noPasswordUser;
    }

    // The bundle ran as root and its login shell found the stand-in nvidia-smi.
    void expectCollectedAsRoot(const ServerConfig& server)
    {
        EXPECT_EQ(runScript(u"id -un"_s, server), CommandOutput(u"root\n"_s));
        const AppSnapshot snapshot = collect({server});
        ASSERT_EQ(snapshot.servers.size(), 1);
        EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::connected)
            << snapshot.alerts.value(0).message.toStdString();
        EXPECT_EQ(snapshot.servers[0].gpus.size(), 2);
        EXPECT_FALSE(snapshot.processes.isEmpty());
    }

    QString m_password;
    ServerConfig m_askingSudo;
    ServerConfig m_silentSudo;
};

TEST_F(OnLabCollectorSudo, ProcessesThatCopyThePassTokenStayInTheTableUnderSudo)
{
    expectOnlyTheScriptsOwnProcessesLeave(m_silentSudo);
}

TEST_F(OnLabCollectorSudo, PasswordOnStandardInputRunsTheBundleAsRoot)
{
    ServerConfig server = m_askingSudo;
    server.sudoPassword = u"  "_s + m_password + u"\n"_s;
    expectCollectedAsRoot(server);
}

TEST_F(OnLabCollectorSudo, SavedSSHPasswordServesAsTheSudoPassword)
{
    ServerConfig server = m_askingSudo;
    server.sudoUsesSSHPassword = true;
    ASSERT_TRUE(m_passwords.savePassword(m_password, server));
    expectCollectedAsRoot(server);
}

TEST_F(OnLabCollectorSudo, WithoutAPasswordSudoRunsNonInteractively)
{
    expectCollectedAsRoot(m_silentSudo);
}

TEST_F(OnLabCollectorSudo, SudoThatWantsAPasswordItDoesNotGetFailsTheServerAtOnce)
{
    ServerConfig wrong = m_askingSudo;
    wrong.name = u"wrong-password"_s;
    wrong.sudoPassword = m_password + u"-wrong"_s;

    const AppSnapshot snapshot = collect({m_askingSudo, wrong});

    ASSERT_EQ(snapshot.servers.size(), 2);
    for (const ServerSummary& server : snapshot.servers)
        EXPECT_EQ(server.state, ServerConnectionState::offline) << server.name.toStdString();
    ASSERT_EQ(snapshot.alerts.size(), 2);
    for (const KestrovAlert& alert : snapshot.alerts) {
        EXPECT_TRUE(alert.message.startsWith(u"SSH exited with code 1: "_s)) << alert.message.toStdString();
        EXPECT_FALSE(alert.message.contains(m_password)) << "the password is never echoed";
        if (alert.serverName == u"sudo-asks"_s) {
            EXPECT_TRUE(alert.message.contains(u"a password is required"_s)) << alert.message.toStdString();
        }
    }
}

} // namespace
