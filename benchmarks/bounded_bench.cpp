// What a hostile log or tool costs a collection pass, against the test lab: one pass over a server
// whose training log is 200 MB of progress bar written with carriage returns and no line feed, next
// to the same pass over a small log, with this process's peak memory; what "tail -n 120" alone sends
// of that log over bare ssh (the read a pass made before its byte cap); and how soon a command that
// floods its output is stopped, next to bare ssh carrying the runner's whole output limit.
// Needs the lab (eval "$(testlab/up)"); prints one "name: value" line per figure.
#include "LabBench.h"
#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/WaitForResult.h"
#include "model/StableID.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHChild.h"
#include "text/ShellQuote.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <sys/resource.h>

using namespace kestrov;
using namespace kestrov::bench;

namespace {

constexpr int rounds = 3;

double peakMemoryMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QString mustRun(const TelemetryCommandRunning& runner, const ServerConfig& server, const QString& command)
{
    const CommandOutput output = waitForResult(runner.runAsync(command, server, 120));
    if (!output)
        fail(QStringLiteral("%1 failed: %2").arg(command, description(output.error())));
    return *output;
}

// Median seconds of one pass over the server; it must come back connected.
double passSeconds(const RemoteTelemetryCollector& collector, const ServerConfig& server)
{
    QList<double> walls;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const AppSnapshot snapshot = waitForResult(collector.collect({server}));
        walls << clock.nsecsElapsed() / 1e9;
        if (snapshot.servers.size() != 1 || snapshot.servers[0].state != ServerConnectionState::connected)
            fail(QStringLiteral("the pass did not reach the lab"));
    }
    return median(walls);
}

// Seconds and bytes of `command`'s standard output through a plain ssh client of its own.
std::pair<double, qint64> bareSSH(const ServerConfig& server, const QString& command)
{
    QProcess ssh;
    ssh.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    ssh.start(QStringLiteral("/usr/bin/ssh"),
              {QStringLiteral("-o"), QStringLiteral("BatchMode=yes"), QStringLiteral("-o"),
               QStringLiteral("StrictHostKeyChecking=accept-new"), QStringLiteral("-o"),
               QStringLiteral("ControlPath=none"), QStringLiteral("-i"), *server.identityFile, QStringLiteral("-p"),
               QString::number(server.port), server.destination(), command});
    qint64 bytes = 0;
    while (ssh.state() != QProcess::NotRunning || ssh.bytesAvailable() > 0) {
        ssh.waitForReadyRead(100);
        bytes += ssh.readAllStandardOutput().size();
    }
    if (ssh.exitStatus() != QProcess::NormalExit || ssh.exitCode() != 0)
        fail(QStringLiteral("bare ssh %1 failed: %2").arg(command, QString::fromUtf8(ssh.readAllStandardError())));
    return {clock.nsecsElapsed() / 1e9, bytes};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const LabBench lab;
    const CollectionContext context = labCollectionContext();
    const TelemetryCommandRunning& runner = *context.runner;
    const RemoteTelemetryCollector collector(context);

    const QString folder = QStringLiteral("kestrov-bench-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString home = mustRun(runner, lab.server(), QStringLiteral("mkdir -m 700 %1 && pwd").arg(folder)).trimmed();
    const QString hugeLog = home + u'/' + folder + QStringLiteral("/progress.log");
    const QString smallLog = home + u'/' + folder + QStringLiteral("/small.log");
    mustRun(runner, lab.server(),
            QStringLiteral("yes 'step 5/100 [=====>    ] loss: 0.5' | tr '\\n' '\\r' | head -c 200000000 > %1; "
                           "printf 'epoch 1 loss: 0.5\\n' > %2")
                .arg(ShellQuote::quoted(hugeLog), ShellQuote::quoted(smallLog)));

    ServerConfig small = lab.server();
    small.logPaths = {smallLog};
    ServerConfig huge = lab.server();
    huge.logPaths = {hugeLog};
    huge.id = StableID::uuid(QStringLiteral("bounded-bench:huge"));

    // The master opens with the first pass; the figures are for the steady state after it.
    passSeconds(collector, small);
    const double smallPass = passSeconds(collector, small);
    const double memoryBefore = peakMemoryMB();
    const double hugePass = passSeconds(collector, huge);
    const double memoryAfter = peakMemoryMB();
    const auto [oldTailSeconds, oldTailBytes] = bareSSH(lab.server(), QStringLiteral("tail -n 120 ") + hugeLog);
    const auto [cappedTailSeconds, cappedTailBytes]
        = bareSSH(lab.server(), QStringLiteral("tail -c 65536 %1 | tail -n 120").arg(hugeLog));

    QElapsedTimer clock;
    clock.start();
    const CommandOutput flood = waitForResult(runner.runAsync(QStringLiteral("yes"), lab.server(), 120));
    const double floodSeconds = clock.nsecsElapsed() / 1e9;
    if (flood || flood.error().kind != RunnerError::Kind::outputTooLarge)
        fail(QStringLiteral("the flood was not stopped for its size"));
    const auto [bareLimitSeconds, bareLimitBytes]
        = bareSSH(lab.server(), QStringLiteral("head -c %1 /dev/zero").arg(SSHChild::outputLimitBytes));

    mustRun(runner, lab.server(), QStringLiteral("rm -rf ") + folder);

    print("pass_small_log_s", smallPass, 3);
    print("pass_200mb_progress_log_s", hugePass, 3);
    print("ratio_huge_to_small_log_pass", hugePass / smallPass, 2);
    print("peak_rss_mb_before_huge_log_passes", memoryBefore, 1);
    print("peak_rss_mb_after_huge_log_passes", memoryAfter, 1);
    print("bare_ssh_uncapped_tail_s", oldTailSeconds, 3);
    print("bare_ssh_uncapped_tail_mb", static_cast<double>(oldTailBytes) / 1e6, 1);
    print("bare_ssh_capped_tail_s", cappedTailSeconds, 3);
    print("bare_ssh_capped_tail_kb", static_cast<double>(cappedTailBytes) / 1e3, 1);
    print("flood_stopped_after_s", floodSeconds, 3);
    print("bare_ssh_16mb_output_s", bareLimitSeconds, 3);
    print("bare_ssh_16mb_output_mb", static_cast<double>(bareLimitBytes) / 1e6, 1);
    return 0;
}
