// How a collection pass scales with the number of servers, against the test lab: the wall time of one
// pass over 1, 10 and 50 server records (all the lab's server, each its own record, so 50 bundle
// scripts run at once over one control master), the same 50 collected one after another as the naive
// baseline, and the CPU time per server and pass of this process (parsing, merging, scheduling, and
// starting the ssh children) apart from that of the ssh children and the control master.
// Needs the lab (eval "$(testlab/up)"); prints one "name: value" line per figure.
#include "LabBench.h"
#include "collection/TelemetryCommand.h"
#include "collector/RemoteTelemetryCollector.h"
#include "collector/ServerCollection.h"
#include "collector/TelemetryBundleCommand.h"
#include "collector/TelemetrySection.h"
#include "concurrent/ReadyFuture.h"
#include "concurrent/WaitForResult.h"
#include "model/StableID.h"
#include "secrets/InMemorySecretStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <optional>

#include <sys/resource.h>

using namespace kestrov;
using namespace kestrov::bench;

namespace {

constexpr int rounds = 3;

QList<ServerConfig> labRecords(const ServerConfig& lab, int count)
{
    QList<ServerConfig> servers;
    for (int i = 0; i < count; ++i) {
        ServerConfig server = lab;
        server.name = QStringLiteral("lab-%1").arg(i, 2, 10, QChar(u'0'));
        server.id = StableID::uuid(QStringLiteral("collect-bench:") + server.name);
        servers << server;
    }
    return servers;
}

// One pass over `servers`; every server must come back connected with the lab's two GPUs.
AppSnapshot checkedPass(const RemoteTelemetryCollector& collector, const QList<ServerConfig>& servers)
{
    const AppSnapshot snapshot = waitForResult(collector.collect(servers));
    if (snapshot.servers.size() != servers.size())
        fail(QStringLiteral("%1 servers collected of %2").arg(snapshot.servers.size()).arg(servers.size()));
    for (const ServerSummary& server : snapshot.servers) {
        if (server.state != ServerConnectionState::connected || server.gpus.size() != 2)
            fail(QStringLiteral("%1 was not read: %2")
                     .arg(server.name, snapshot.alerts.isEmpty() ? QString() : snapshot.alerts.first().message));
    }
    return snapshot;
}

// CPU seconds all cores of the machine have been busy since boot, from /proc/stat.
double machineBusySeconds()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QStringList fields = QString::fromLatin1(stat.readLine()).simplified().split(u' ');
    double busy = 0;
    // user nice system idle iowait irq softirq steal: all but idle and iowait.
    for (int i : {1, 2, 3, 6, 7, 8})
        busy += fields.value(i).toDouble();
    return busy / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Figures {
    double wallSeconds = 0; // median pass
    double ownCPUSeconds = 0; // all rounds
    double childCPUSeconds = 0; // all rounds: the ssh children
    double machineBusyShare = 0; // all rounds: of all cores of the machine, client and server alike
    qint64 processRows = 0; // of one pass
};

Figures measure(const RemoteTelemetryCollector& collector, const QList<ServerConfig>& servers)
{
    Figures figures;
    QList<double> walls;
    const double selfBefore = cpuSeconds(RUSAGE_SELF);
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    const double machineBefore = machineBusySeconds();
    QElapsedTimer total;
    total.start();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        figures.processRows = checkedPass(collector, servers).processes.size();
        walls << clock.nsecsElapsed() / 1e9;
    }
    figures.wallSeconds = median(walls);
    figures.ownCPUSeconds = cpuSeconds(RUSAGE_SELF) - selfBefore;
    figures.childCPUSeconds = cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
    figures.machineBusyShare = (machineBusySeconds() - machineBefore) / (total.nsecsElapsed() / 1e9)
        / static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
    return figures;
}

// The bundles of 50 servers as they print them when all run at once (each process table then also
// lists the other 49 scripts), and this process's CPU milliseconds per bundle to turn one into its
// server's result: cutting, parsing and the rules, without any remote command.
struct BundleFigures {
    double cpuMilliseconds = 0;
    double processTableKB = 0;
};

BundleFigures bundleFigures(const CollectionContext& context, const QList<ServerConfig>& servers)
{
    QList<QFuture<CommandOutput>> runs;
    for (const ServerConfig& server : servers)
        runs << runTelemetryCommand(context, telemetryBundleCommand(server), server, 60);
    QList<TelemetryBundleResult> bundles;
    BundleFigures figures;
    for (QFuture<CommandOutput>& run : runs) {
        const CommandOutput text = waitForResult(run);
        if (!text)
            fail(QStringLiteral("a bundle script failed: %1").arg(description(text.error())));
        TelemetryBundleResult bundle;
        bundle.output = *text;
        bundles << bundle;
        figures.processTableKB
            += sectionText(parseTelemetryBundle(*text), TelemetrySection::processes).toUtf8().size() / 1024.0;
    }
    figures.processTableKB /= bundles.size();

    constexpr int repeats = 5;
    const QFuture<ServerAccessData> access = readyFuture(ServerAccessData{});
    const double before = cpuSeconds(RUSAGE_SELF);
    for (int i = 0; i < repeats; ++i) {
        for (qsizetype b = 0; b < bundles.size(); ++b)
            waitForResult(ServerCollection::collectFromBundle(context, servers[b], bundles[b],
                                                              QDateTime::currentDateTimeUtc(), access));
    }
    figures.cpuMilliseconds = (cpuSeconds(RUSAGE_SELF) - before) / (repeats * bundles.size()) * 1000.0;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const LabBench lab;
    const CollectionContext context = labCollectionContext();
    const RemoteTelemetryCollector collector(context);
    const QList<ServerConfig> fifty = labRecords(lab.server(), 50);

    // The master opens with the first pass; the figures are for the steady state after it.
    checkedPass(collector, fifty.mid(0, 1));
    const std::optional<double> masterBefore = masterCPUSeconds();
    const Figures one = measure(collector, fifty.mid(0, 1));
    const Figures ten = measure(collector, fifty.mid(0, 10));
    const Figures all = measure(collector, fifty);
    const std::optional<double> masterAfter = masterCPUSeconds();
    if (!masterBefore || !masterAfter)
        fail(QStringLiteral("no control master in %1").arg(SSHCommandRunner::controlDirectory()));

    QElapsedTimer sequential;
    sequential.start();
    for (const ServerConfig& server : fifty)
        checkedPass(collector, {server});
    const double sequential50 = sequential.nsecsElapsed() / 1e9;

    const BundleFigures bundles = bundleFigures(collector.context(), fifty);

    const double serverPasses = rounds * (1 + 10 + 50);
    print("pass_1_s", one.wallSeconds, 3);
    print("pass_10_s", ten.wallSeconds, 3);
    print("pass_50_s", all.wallSeconds, 3);
    print("sequential_50_s", sequential50, 3);
    print("ratio_50_to_1", all.wallSeconds / one.wallSeconds, 2);
    print("own_cpu_ms_per_server", (one.ownCPUSeconds + ten.ownCPUSeconds + all.ownCPUSeconds) / serverPasses * 1000.0,
          2);
    print("own_cpu_ms_per_server_at_50", all.ownCPUSeconds / (rounds * 50) * 1000.0, 2);
    print("own_cpu_ms_per_bundle_parse_and_rules_at_50", bundles.cpuMilliseconds, 2);
    print("ssh_children_cpu_ms_per_server",
          (one.childCPUSeconds + ten.childCPUSeconds + all.childCPUSeconds) / serverPasses * 1000.0, 2);
    print("control_master_cpu_ms_per_server", (*masterAfter - *masterBefore) / serverPasses * 1000.0, 2);
    print("process_rows_per_server_at_50", static_cast<double>(all.processRows) / 50.0, 0);
    print("process_table_kb_per_server_at_50", bundles.processTableKB, 1);
    print("machine_cpu_busy_share_at_1", one.machineBusyShare, 2);
    print("machine_cpu_busy_share_at_50", all.machineBusyShare, 2);
    return 0;
}
