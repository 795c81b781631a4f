// The CPU a headless telemetry store costs while it refreshes at its normal period: the store over 1
// and over 5 records of the test lab's server for 60 s each (first argument: other seconds), as this
// process's CPU plus that of its ssh children, in percent of one core; the ssh children one pass
// starts; and, as the baseline of the same work, the collector alone passing over the 5 records at
// the same period without the store. The control master is no child of ours: its share is printed
// on its own. Needs the lab (eval "$(testlab/up)"); prints one "name: value" line per figure.
#include "CountingRunner.h"
#include "LabBench.h"
#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/Chain.h"
#include "design/settings/Preferences.h"
#include "model/StableID.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

using namespace kestrov;
using namespace kestrov::bench;

namespace {

QList<ServerConfig> labRecords(const ServerConfig& lab, int count)
{
    QList<ServerConfig> servers;
    for (int i = 0; i < count; ++i) {
        ServerConfig server = lab;
        server.name = QStringLiteral("lab-%1").arg(i);
        server.id = StableID::uuid(QStringLiteral("store-cpu-bench:") + server.name);
        servers << server;
    }
    return servers;
}

struct Figures {
    double cpuPercent = 0; // this process and its children, of one core
    double childrenPercent = 0; // of that, the ssh children
    double sshChildrenPerPass = 0;
    int passes = 0;
    std::optional<double> masterPercent;
};

// Runs the event loop for `duration` while `begin` has started the work; `passes` counts it.
template <typename Begin>
Figures measure(const CountingRunner& runner, std::chrono::seconds duration, const int& passes, Begin begin)
{
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    const double cpuBefore = cpuSeconds(RUSAGE_SELF) + childrenBefore;
    const int commandsBefore = runner.count();
    const int passesBefore = passes;
    const std::optional<double> masterBefore = masterCPUSeconds();
    QElapsedTimer wall;
    wall.start();
    begin();
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    Figures figures;
    figures.cpuPercent = (cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN) - cpuBefore) / seconds * 100.0;
    figures.childrenPercent = (cpuSeconds(RUSAGE_CHILDREN) - childrenBefore) / seconds * 100.0;
    figures.passes = passes - passesBefore;
    figures.sshChildrenPerPass = figures.passes > 0 ? double(runner.count() - commandsBefore) / figures.passes : 0.0;
    const std::optional<double> masterAfter = masterCPUSeconds();
    if (masterBefore && masterAfter)
        figures.masterPercent = (*masterAfter - *masterBefore) / seconds * 100.0;
    return figures;
}

Figures measureStore(const RemoteTelemetryCollector& collector,
                     const CountingRunner& runner,
                     const QList<ServerConfig>& servers,
                     std::chrono::seconds duration)
{
    QTemporaryDir dir;
    if (!ConfigLoader::save(servers, dir.filePath(QStringLiteral("servers.json"))))
        fail(QStringLiteral("could not write the server list"));
    Preferences preferences(dir.filePath(QStringLiteral("preferences.conf")));
    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.collect = [collector](const QList<ServerConfig>& list) { return collector.collect(list); };
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    parts.serversPath = dir.filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = dir.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = dir.filePath(QStringLiteral("lab-story.jsonl"));
    TelemetryStore store(preferences, notifier, std::move(parts));
    int passes = 0;
    QObject::connect(&store, &TelemetryStore::changed, [&](StoreField field) {
        if (field != StoreField::snapshot)
            return;
        ++passes;
        for (const ServerSummary& server : store.snapshot().servers) {
            if (server.state != ServerConnectionState::connected)
                fail(QStringLiteral("%1 was not read").arg(server.name));
        }
    });
    return measure(runner, duration, passes, [&] { store.start(); });
}

// The same passes at the same period, started from a bare timer.
Figures measureBareCollector(const RemoteTelemetryCollector& collector,
                             const CountingRunner& runner,
                             const QList<ServerConfig>& servers,
                             std::chrono::seconds duration)
{
    QObject context;
    QTimer next;
    next.setSingleShot(true);
    int passes = 0;
    QElapsedTimer started;
    const auto pass = [&] {
        started.start();
        kestrov::chain(collector.collect(servers)).then(&context, [&](const AppSnapshot&) {
            ++passes;
            next.start(std::max<qint64>(2000 - started.elapsed(), 0));
        });
    };
    QObject::connect(&next, &QTimer::timeout, &context, pass);
    const Figures figures = measure(runner, duration, passes, pass);
    QObject::disconnect(&next, nullptr, &context, nullptr);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::chrono::seconds duration{argc > 1 ? std::atoi(argv[1]) : 60};
    const LabBench lab;
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    const auto runner = std::make_shared<CountingRunner>(std::make_shared<SSHCommandRunner>(passwords));
    CollectionContext context{runner, {}, passwords};
    // The public-address lookup of the SSH access step goes to a loopback port where nothing listens.
    context.sshAccess.publicAddressEndpoint = QStringLiteral("http://127.0.0.1:9/");
    const RemoteTelemetryCollector collector(context);
    const QList<ServerConfig> five = labRecords(lab.server(), 5);

    // The master opens with the first pass; the figures are for the steady state after it.
    measureBareCollector(collector, *runner, five.mid(0, 1), std::chrono::seconds(3));
    const Figures one = measureStore(collector, *runner, five.mid(0, 1), duration);
    const Figures all = measureStore(collector, *runner, five, duration);
    const Figures bare = measureBareCollector(collector, *runner, five, duration);
    endMasters();

    print("cpu_pct_1_server", one.cpuPercent, 2);
    print("cpu_pct_5_servers", all.cpuPercent, 2);
    print("cpu_pct_5_servers_bare_collector", bare.cpuPercent, 2);
    print("cpu_pct_5_servers_ssh_children", all.childrenPercent, 2);
    print("ssh_children_per_pass", all.sshChildrenPerPass, 2);
    print("ssh_children_per_pass_1_server", one.sshChildrenPerPass, 2);
    print("seconds_per_pass_5_servers", double(duration.count()) / std::max(all.passes, 1), 2);
    print("passes_5_servers", all.passes, 0);
    print("passes_5_servers_bare_collector", bare.passes, 0);
    if (all.masterPercent)
        print("control_master_cpu_pct_5_servers", *all.masterPercent, 2);
    return 0;
}
