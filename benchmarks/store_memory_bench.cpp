// The memory of a telemetry store that holds a 20-server lab of 8 GPUs each (with sign-in sources and usage
// rows, whose verified sign-ins and GPU memory the samples keep) with a full 240-sample history, and the cost of the
// user's view of that lab. The store runs its real refresh path over a collector that answers at once with a generated
// snapshot (every one with fresh records, so samples share nothing). Figures:
//   rss_mb_baseline              resident memory before the store is made (the Qt runtime)
//   rss_mb_20x8_full_history     resident memory with the store, its snapshot and 240 samples (goal < 150)
//   rss_mb_store                 the difference: what the store holds, with the allocator's free pages
//   rss_mb_store_trimmed         the same once the allocator has given its free pages back (glibc only)
//   scoped_view_ms               one scoping of the full snapshot to one user
//   snapshot_copy_ms             baseline: one deep copy of the same snapshot's records
//   visible_history_rescope_ms   scoping all 240 samples afresh (what every read cost without the cache)
//   visible_history_read_us      one read of the store's visible history once it is cached
//   scoped_view_ms_500_runs_1000_procs  one scoping of a snapshot of 500 runs and 1,000 processes of the user with
//                                       4 KiB commands (goal < 50)
//   snapshot_copy_ms_500_runs_1000_procs  baseline: one deep copy of that snapshot's records
#include "BenchTiming.h"
#include "concurrent/ReadyFuture.h"
#include "design/settings/Preferences.h"
#include "model/StableID.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "store/SnapshotScoping.h"
#include "store/TelemetryStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace kestrov;
using namespace kestrov::bench;

namespace {

constexpr int serverCount = 20;
constexpr int gpusPerServer = 8;
constexpr int usersPerServer = 6;
constexpr int processesPerServer = 400;
constexpr int metricsPerRun = 200;
constexpr int logLines = 200;
constexpr int connectionsPerServer = 150;
constexpr int signInsPerServer = 40; // sign-in sources, a quarter of them verified
const QString user = QStringLiteral("user3");

double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QString serverName(int s)
{
    return QStringLiteral("gpu-node-%1").arg(s, 2, 10, QChar(u'0'));
}

TrainingRun run(int s, int u, int tick, const QDateTime& now)
{
    TrainingRun r;
    r.name = QStringLiteral("user%1 · sweep-%2").arg(u).arg(s);
    r.serverName = serverName(s);
    r.id = StableID::uuid(r.serverName + r.name);
    r.framework = QStringLiteral("Remote SSH");
    r.status = RunStatus::running;
    r.health = RunHealth::healthy;
    r.startedAt = now.addSecs(-3600);
    r.currentLoss = 1.0 / (tick + 1);
    r.throughput = 1000 + tick;
    for (int m = 0; m < metricsPerRun; ++m)
        r.metrics.append(TrainingMetric{m, now.addSecs(m - metricsPerRun), 1.0 / (m + 1), 1000, 50, 90});
    QStringList log;
    for (int l = 0; l < logLines; ++l)
        log << QStringLiteral("step %1 loss %2 tokens/s %3 lr 3e-4 tick %4")
                   .arg(l)
                   .arg(1.0 / (l + 1))
                   .arg(1000 + l)
                   .arg(tick);
    r.logTail = log.join(u'\n');
    r.hyperparameters
        = {{QStringLiteral("lr"), QStringLiteral("3e-4")}, {QStringLiteral("batch"), QStringLiteral("64")}};
    return r;
}

ServerSummary server(int s, int tick, const QDateTime& now)
{
    ServerSummary summary;
    summary.name = serverName(s);
    summary.id = StableID::uuid(summary.name);
    summary.host = summary.name + QStringLiteral(".lab.example");
    summary.state = ServerConnectionState::connected;
    summary.lastSeen = now;
    for (int g = 0; g < gpusPerServer; ++g) {
        GPUStat gpu;
        gpu.index = g;
        gpu.name = QStringLiteral("NVIDIA H100 80GB HBM3");
        gpu.utilizationPercent = (tick * 7 + g * 13) % 100;
        gpu.memoryUsedMB = 40000 + tick % 1000;
        gpu.memoryTotalMB = 81559;
        gpu.temperatureC = 60 + g;
        gpu.powerDrawW = 300 + tick % 50;
        gpu.powerLimitW = 700;
        gpu.pstate = QStringLiteral("P0");
        summary.gpus.append(gpu);
    }
    summary.activeRuns = usersPerServer;
    return summary;
}

// A whole collection of the lab at `tick`: what the collector would return.
AppSnapshot lab(int tick)
{
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(tick * 2);
    AppSnapshot snapshot;
    snapshot.timestamp = now;
    for (int s = 0; s < serverCount; ++s) {
        snapshot.servers.append(server(s, tick, now));
        for (int u = 0; u < usersPerServer; ++u)
            snapshot.runs.append(run(s, u, tick, now));
        for (int p = 0; p < processesPerServer; ++p) {
            ProcessStat process;
            process.serverName = serverName(s);
            process.pid = 1000 + p;
            process.owner
                = p < usersPerServer * 4 ? QStringLiteral("user%1").arg(p % usersPerServer) : QStringLiteral("root");
            process.executable = QStringLiteral("python3");
            process.command = QStringLiteral("python3 train.py --run-name=sweep-%1 --epochs 90").arg(s);
            process.kind = p < usersPerServer * 4 ? ProcessKind::training : ProcessKind::system;
            process.capturedAt = now;
            snapshot.processes.append(process);
        }
        NetworkSummary network;
        network.serverName = serverName(s);
        network.generatedAt = now;
        for (int c = 0; c < connectionsPerServer; ++c) {
            NetworkConnectionStat connection;
            connection.protocolName = QStringLiteral("tcp");
            connection.state = QStringLiteral("ESTAB");
            connection.localAddress = QStringLiteral("10.0.0.%1:22").arg(s);
            connection.remoteAddress = QStringLiteral("192.0.2.%1:%2").arg(c % 250).arg(40000 + c);
            connection.username = QStringLiteral("user%1").arg(c % usersPerServer);
            network.connections.append(connection);
        }
        for (int e = 0; e < signInsPerServer; ++e) {
            SSHAuthEvent signIn;
            signIn.id = QStringLiteral("ssh-%1-%2-%3").arg(tick).arg(s).arg(e);
            signIn.type = e % 4 == 0 ? QStringLiteral("success") : QStringLiteral("failed");
            signIn.remoteIP = QStringLiteral("198.51.%1.%2").arg(s).arg(e);
            // Every user signs in from an origin of their own; the failed attempts name them all too.
            signIn.user = QStringLiteral("user%1").arg((e % 4 == 0 ? e / 4 : e) % usersPerServer);
            signIn.port = 22;
            signIn.countryCode = QStringLiteral("DE");
            signIn.countryName = QStringLiteral("Germany");
            signIn.asnLabel = QStringLiteral("AS64500 Example Networks");
            signIn.threatScore = (tick % 10) / 10.0;
            signIn.attemptCount = 1 + e;
            signIn.firstSeen = now.addSecs(-600);
            signIn.lastSeen = now;
            signIn.rawLine = QStringLiteral("Accepted publickey for %1 from %2 port 50022 ssh2: ED25519 SHA256:%3")
                                 .arg(signIn.user, signIn.remoteIP, QString(43, u'k'));
            network.sshEvents.append(signIn);
        }
        network.rawAuthLog = QString(800 * 120, u'x');
        snapshot.networkSummaries.append(network);
        UsageSummary usage;
        usage.serverName = serverName(s);
        usage.generatedAt = now;
        usage.summary = QStringLiteral("Six users on this node.");
        for (int u = 0; u < usersPerServer; ++u) {
            StudentUsage student;
            student.username = QStringLiteral("user%1").arg(u);
            student.processCount = 4;
            student.gpuMemoryGB = 10 + u + tick % 5;
            student.activeCommands = {QStringLiteral("python3 train.py --run-name=sweep-%1 --epochs 90").arg(s)};
            student.recentCommands = QStringList(20, QStringLiteral("git pull && python3 eval.py --split val"));
            ConnectionSource origin;
            origin.source = QStringLiteral("198.51.%1.%2").arg(s).arg(u * 4);
            origin.displayName = QStringLiteral("Campus VPN");
            student.connectionSources = {origin};
            usage.students.append(student);
        }
        snapshot.usageSummaries.append(usage);
    }
    for (int e = 0; e < 50; ++e) {
        LabEvent event;
        event.id = QStringLiteral("event-%1-%2").arg(tick).arg(e);
        event.timestamp = now;
        event.category = QStringLiteral("training_activity");
        event.title = QStringLiteral("Run started");
        event.message = QStringLiteral("user%1 started a run").arg(e % usersPerServer);
        event.serverName = serverName(e % serverCount);
        snapshot.labEvents.append(event);
    }
    return snapshot;
}

// 500 runs, a few named in the commands, and 1,000 processes of the user, each with a 4 KiB command line.
AppSnapshot crowdedLab()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    AppSnapshot snapshot;
    snapshot.timestamp = now;
    snapshot.servers.append(server(0, 0, now));
    for (int r = 0; r < 500; ++r) {
        TrainingRun run;
        run.name = QStringLiteral("ablation-%1-lr%2").arg(r).arg(r % 7);
        run.serverName = serverName(0);
        run.id = StableID::uuid(run.name);
        run.status = RunStatus::running;
        run.logTail = QStringLiteral("step 100 loss 0.5\n").repeated(20);
        snapshot.runs.append(run);
    }
    const QString arguments = QStringLiteral(" --data /datasets/imagenet/train --workers 16 --seed 1234").repeated(70);
    for (int p = 0; p < 1000; ++p) {
        ProcessStat process;
        process.serverName = serverName(0);
        process.pid = 20000 + p;
        process.owner = user;
        process.executable = QStringLiteral("python3");
        process.command
            = (QStringLiteral("python3 train.py --run-name=ablation-%1-lr%2").arg(p * 7).arg(p % 7) + arguments)
                  .left(4096);
        process.kind = ProcessKind::training;
        process.capturedAt = now;
        snapshot.processes.append(process);
    }
    for (int a = 0; a < 50; ++a) {
        KestrovAlert alert;
        alert.title = QStringLiteral("GPU memory high");
        alert.message = QStringLiteral("Process %1 holds 70 GB on gpu-node-00").arg(30000 + a);
        snapshot.alerts.append(alert);
        LabEvent event;
        event.id = QStringLiteral("event-%1").arg(a);
        event.timestamp = now;
        event.category = QStringLiteral("training_activity");
        event.title = QStringLiteral("Run started");
        event.message = QStringLiteral("ablation-%1-lr%2 started").arg(a * 11).arg(a % 7);
        snapshot.labEvents.append(event);
    }
    return snapshot;
}

void print(const char* name, double value)
{
    std::printf("%s: %.2f\n", name, value);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("preferences.conf")));
    InMemoryDesktopNotifier notifier;
    QFile servers(dir.filePath(QStringLiteral("servers.json")));
    servers.open(QIODevice::WriteOnly);
    servers.write(
        R"([{"id":"7D3F0C2A-1B2C-4D5E-8F90-A1B2C3D4E5F6","name":"gpu-node-00","host":"gpu-node-00.lab.example","user":"user3"}])");
    servers.close();

    const double baseline = residentMB();
    {
        int tick = 0;
        TelemetryStoreParts parts;
        parts.collect = [&tick](const QList<ServerConfig>&) { return readyFuture(lab(++tick)); };
        parts.serversPath = servers.fileName();
        parts.snapshotCachePath = dir.filePath(QStringLiteral("latest.json"));
        parts.labStoryPath = dir.filePath(QStringLiteral("lab-story.jsonl"));
        TelemetryStore store(preferences, notifier, std::move(parts));
        for (int i = 0; i < TelemetryStore::historyLimit; ++i) {
            store.refresh(false);
            QCoreApplication::processEvents();
        }
        QThreadPool::globalInstance()->waitForDone();
        const double full = residentMB();
        print("rss_mb_baseline", baseline);
        print("rss_mb_20x8_full_history", full);
        print("rss_mb_store", full - baseline);
#ifdef __GLIBC__
        malloc_trim(0);
        print("rss_mb_store_trimmed", residentMB() - baseline);
#endif
        std::printf("history_samples: %lld\n", static_cast<long long>(store.snapshotHistory().size()));

        const AppSnapshot snapshot = store.snapshot();
        print("scoped_view_ms", nanosecondsPerRun([&] { (void)scoped(snapshot, user); }, 300'000'000) / 1e6);
        print("snapshot_copy_ms",
              nanosecondsPerRun(
                  [&] {
                      AppSnapshot copy = snapshot;
                      copy.servers.detach();
                      copy.runs.detach();
                      copy.processes.detach();
                      copy.networkSummaries.detach();
                      copy.labEvents.detach();
                  },
                  300'000'000)
                  / 1e6);
        print("visible_history_rescope_ms",
              nanosecondsPerRun(
                  [&] {
                      for (const AppSnapshot& sample : store.snapshotHistory())
                          (void)scoped(sample, user);
                  },
                  300'000'000)
                  / 1e6);
        print("visible_history_read_us",
              nanosecondsPerRun([&] { (void)store.visibleSnapshotHistory(); }, 100'000'000) / 1e3);

        const AppSnapshot crowded = crowdedLab();
        print("scoped_view_ms_500_runs_1000_procs",
              nanosecondsPerRun([&] { (void)scoped(crowded, user); }, 300'000'000) / 1e6);
        print("snapshot_copy_ms_500_runs_1000_procs",
              nanosecondsPerRun(
                  [&] {
                      AppSnapshot copy = crowded;
                      copy.servers.detach();
                      copy.runs.detach();
                      copy.processes.detach();
                      copy.alerts.detach();
                      copy.labEvents.detach();
                  },
                  300'000'000)
                  / 1e6);
    }
    return 0;
}
