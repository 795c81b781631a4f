// What watching one server costs per steady-state pass, against the test lab: the wall time and the
// CPU (this process, its ssh children, finished or still running as sessions, and the control
// master) of one collection pass over one server record, the ssh children the pass starts, the
// commands each step gives the runner, and as the bare baseline of the same run, one plain ssh
// command (`true`) over the same control master, and one command through the runner. Passes run one
// after another, each once the last has ended (first argument: passes to measure, 20 unless told).
// The ssh children are counted in passes of their own, through a runner whose ssh is a script that
// counts its starts, so that the script's cost stays out of the CPU figures. Needs the lab
// (eval "$(testlab/up)"); prints one "name: value" line per figure.
#include "CountingRunner.h"
#include "LabBench.h"
#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/WaitForResult.h"
#include "model/StableID.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace kestrov;
using namespace kestrov::bench;

namespace {

// Wall and CPU seconds of `times` runs of `work`, one after another.
struct Cost {
    double wallMedianSeconds = 0;
    double ownSeconds = 0;
    double childrenSeconds = 0;
    double masterSeconds = 0;
};

template <typename Work>
Cost measure(int times, Work work)
{
    QList<double> walls;
    // The master is read first and last: reading it starts an ssh child of its own.
    const std::optional<double> masterBefore = masterCPUSeconds();
    const double ownBefore = cpuSeconds(RUSAGE_SELF);
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN) + liveChildrenCPUSeconds();
    for (int i = 0; i < times; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        walls << clock.nsecsElapsed() / 1e9;
    }
    const double ownAfter = cpuSeconds(RUSAGE_SELF);
    const double childrenAfter = cpuSeconds(RUSAGE_CHILDREN) + liveChildrenCPUSeconds();
    const std::optional<double> masterAfter = masterCPUSeconds();
    if (!masterBefore || !masterAfter)
        fail(QStringLiteral("no single control master in %1").arg(SSHCommandRunner::controlDirectory()));
    return {median(walls), (ownAfter - ownBefore) / times, (childrenAfter - childrenBefore) / times,
            (*masterAfter - *masterBefore) / times};
}

void checkedPass(const RemoteTelemetryCollector& collector, const ServerConfig& server)
{
    const AppSnapshot snapshot = waitForResult(collector.collect({server}));
    if (snapshot.servers.size() != 1 || snapshot.servers.first().state != ServerConnectionState::connected)
        fail(QStringLiteral("the lab's server was not read"));
}

// One plain ssh command over the control master, started by a minimal spawner.
void bareSSH(const QString& socket)
{
    QProcess ssh;
    ssh.setStandardInputFile(QProcess::nullDevice());
    ssh.start(QStringLiteral("/usr/bin/ssh"), bareSSHArguments(socket, QStringLiteral("true")));
    if (!ssh.waitForFinished(10000) || ssh.exitStatus() != QProcess::NormalExit || ssh.exitCode() != 0)
        fail(QStringLiteral("a bare ssh over the master failed: ") + QString::fromUtf8(ssh.readAllStandardError()));
}

// An ssh that counts its starts in `countFile`, one byte each, then is /usr/bin/ssh.
QString countingSSH(const QTemporaryDir& folder, const QString& countFile)
{
    const QString path = folder.filePath(QStringLiteral("counting-ssh"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        fail(QStringLiteral("the counting ssh could not be written"));
    script.write("#!/bin/sh\nprintf x >>" + countFile.toUtf8() + "\nexec /usr/bin/ssh \"$@\"\n");
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

RemoteTelemetryCollector collector(const std::shared_ptr<TelemetryCommandRunning>& runner,
                                   const KeychainPasswordStore& passwords)
{
    CollectionContext context{runner, {}, passwords};
    // The public-address lookup of the SSH access step goes to a loopback port where nothing listens.
    context.sshAccess.publicAddressEndpoint = QStringLiteral("http://127.0.0.1:9/");
    return RemoteTelemetryCollector(context);
}

// The master opens with the first pass, the sessions with the next, and the first passes catch up
// on the access history; the figures are for the steady state after them.
void warmUp(const RemoteTelemetryCollector& collector, const ServerConfig& server)
{
    for (int i = 0; i < 3; ++i)
        checkedPass(collector, server);
}

double milliseconds(double seconds)
{
    return seconds * 1000.0;
}

void printCost(const QString& prefix, const Cost& cost)
{
    print(qPrintable(prefix + QStringLiteral("_wall_ms")), milliseconds(cost.wallMedianSeconds), 1);
    print(qPrintable(prefix + QStringLiteral("_own_cpu_ms")), milliseconds(cost.ownSeconds), 2);
    print(qPrintable(prefix + QStringLiteral("_children_cpu_ms")), milliseconds(cost.childrenSeconds), 2);
    print(qPrintable(prefix + QStringLiteral("_master_cpu_ms")), milliseconds(cost.masterSeconds), 2);
}

double total(const Cost& cost)
{
    return cost.ownSeconds + cost.childrenSeconds + cost.masterSeconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 20;
    const LabBench lab;
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    ServerConfig server = lab.server();
    server.id = StableID::uuid(QStringLiteral("pass-cost-bench:") + server.name);

    QTemporaryDir scripts;
    const QString countFile = scripts.filePath(QStringLiteral("starts"));
    const auto countingRunner = std::make_shared<SSHCommandRunner>(passwords, countingSSH(scripts, countFile));
    const RemoteTelemetryCollector countedCollector = collector(countingRunner, passwords);
    warmUp(countedCollector, server);
    const qint64 startsBefore = QFileInfo(countFile).size();
    for (int i = 0; i < passes; ++i)
        checkedPass(countedCollector, server);
    const qint64 starts = QFileInfo(countFile).size() - startsBefore;

    const auto runner = std::make_shared<SSHCommandRunner>(passwords);
    const auto counting = std::make_shared<CountingRunner>(runner);
    const RemoteTelemetryCollector measuredCollector = collector(counting, passwords);
    warmUp(measuredCollector, server);
    const QStringList sockets = controlSockets();
    if (sockets.size() != 1)
        fail(QStringLiteral("no single control master in %1").arg(SSHCommandRunner::controlDirectory()));

    const auto countsBefore = counting->counts();
    const Cost pass = measure(passes, [&] { checkedPass(measuredCollector, server); });
    const auto countsAfter = counting->counts();
    const Cost bare = measure(passes, [&] { bareSSH(sockets.first()); });
    const Cost oneCommand = measure(passes, [&] {
        if (!runner->run(QStringLiteral("true"), server, 10))
            fail(QStringLiteral("a runner command failed"));
    });

    print("passes", passes, 0);
    print("ssh_children_per_server_per_pass", double(starts) / passes, 2);
    for (size_t s = 0; s < stepNames.size(); ++s) {
        const QString name = QStringLiteral("commands_per_pass_") + QLatin1String(stepNames[s]);
        print(qPrintable(name), double(countsAfter[s] - countsBefore[s]) / passes, 2);
    }
    printCost(QStringLiteral("pass"), pass);
    print("pass_cpu_ms_per_server", milliseconds(total(pass)), 2);
    printCost(QStringLiteral("bare_ssh"), bare);
    print("bare_ssh_cpu_ms", milliseconds(total(bare)), 2);
    printCost(QStringLiteral("runner_command"), oneCommand);
    print("runner_command_cpu_ms", milliseconds(total(oneCommand)), 2);
    print("pass_vs_bare_ssh_cpu", total(pass) / total(bare), 2);
    print("pass_vs_bare_ssh_wall", pass.wallMedianSeconds / bare.wallMedianSeconds, 2);
    print("runner_command_vs_bare_ssh_cpu", total(oneCommand) / total(bare), 2);
    return 0;
}
