// How the SSH runner scales with commands run at once against the test lab: the wall time of 1, 10
// and 50 concurrent commands over a warm control master, of 50 when every command opens its own
// connection, and the client's CPU time per command (this process, its ssh children and the master);
// against the bare baseline of the same run: 1 and 50 plain ssh children over the same master.
// Needs the lab (eval "$(testlab/up)"); prints one "name: value" line per figure.
#include "LabBench.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHCommandRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <memory>
#include <optional>
#include <vector>

#include <sys/resource.h>

using namespace kestrov;
using namespace kestrov::bench;

namespace {

constexpr int rounds = 5;

// Seconds until `count` commands started at once have all answered; every answer must be right.
double wallSeconds(const SSHCommandRunner& runner, const ServerConfig& server, int count)
{
    QElapsedTimer clock;
    clock.start();
    QList<QFuture<CommandOutput>> calls;
    for (int i = 0; i < count; ++i)
        calls << runner.runAsync(QStringLiteral("echo %1").arg(i), server, 60);
    for (int i = 0; i < count; ++i) {
        calls[i].waitForFinished();
        const CommandOutput output = calls[i].result();
        if (!output || *output != QString::number(i) + u'\n')
            fail(QStringLiteral("command %1 answered %2").arg(i).arg(output ? *output : description(output.error())));
    }
    return clock.nsecsElapsed() / 1e9;
}

double medianWallSeconds(const SSHCommandRunner& runner, const ServerConfig& server, int count)
{
    QList<double> walls;
    for (int round = 0; round < rounds; ++round)
        walls << wallSeconds(runner, server, count);
    return median(walls);
}

// The same as plain ssh children over the same master, started at once by a minimal spawner.
double bareWallSeconds(const QString& socket, int count)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < count; ++i) {
        auto& ssh = children.emplace_back(std::make_unique<QProcess>());
        ssh->setStandardInputFile(QProcess::nullDevice());
        ssh->start(QStringLiteral("/usr/bin/ssh"), bareSSHArguments(socket, QStringLiteral("echo %1").arg(i)));
    }
    for (int i = 0; i < count; ++i) {
        QProcess& ssh = *children[i];
        if (!ssh.waitForFinished(60000) || ssh.exitCode() != 0
            || ssh.readAllStandardOutput() != QByteArray::number(i) + '\n')
            fail(
                QStringLiteral("bare command %1 failed: %2").arg(i).arg(QString::fromUtf8(ssh.readAllStandardError())));
    }
    return clock.nsecsElapsed() / 1e9;
}

double medianBareWallSeconds(const QString& socket, int count)
{
    QList<double> walls;
    for (int round = 0; round < rounds; ++round)
        walls << bareWallSeconds(socket, count);
    return median(walls);
}

// CPU seconds of this process and of its children that have ended.
double ownCPUSeconds()
{
    return cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const LabBench lab;
    const ServerConfig server = lab.server();
    const KeychainPasswordStore noPasswords(std::make_shared<InMemorySecretStore>());
    const SSHCommandRunner runner(noPasswords);

    // The master opens with the first command; the figures are for the steady state after it.
    wallSeconds(runner, server, 1);
    const std::optional<double> masterBefore = masterCPUSeconds();
    const double cpuBefore = ownCPUSeconds();
    const double wall1 = medianWallSeconds(runner, server, 1);
    const double wall10 = medianWallSeconds(runner, server, 10);
    const double wall50 = medianWallSeconds(runner, server, 50);
    const double cpu = ownCPUSeconds() - cpuBefore;
    const std::optional<double> masterAfter = masterCPUSeconds();
    if (!masterBefore || !masterAfter)
        fail(QStringLiteral("no control master in %1").arg(SSHCommandRunner::controlDirectory()));
    const double cpuPerCommand = (cpu + *masterAfter - *masterBefore) / (rounds * (1 + 10 + 50));

    // The bare baseline over the same master, in the same run.
    const QString socket = controlSockets().value(0);
    const double bareCPUBefore = ownCPUSeconds();
    const double bareWall1 = medianBareWallSeconds(socket, 1);
    const double bareWall50 = medianBareWallSeconds(socket, 50);
    const double bareCPU = ownCPUSeconds() - bareCPUBefore;
    const std::optional<double> bareMasterAfter = masterCPUSeconds();
    if (!bareMasterAfter)
        fail(QStringLiteral("the control master ended during the bare commands"));
    const double bareCPUPerCommand = (bareCPU + *bareMasterAfter - *masterAfter) / (rounds * (1 + 50));
    endMasters();

    // The same runner, but ssh is told first (and the first value of an option wins) to make a
    // connection of its own for every command.
    const QString wrapper = lab.homeFile(QStringLiteral("ssh-without-master"));
    QFile script(wrapper);
    if (!script.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(wrapper));
    script.write("#!/bin/sh\nexec /usr/bin/ssh -o ControlMaster=no -o ControlPath=none \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const SSHCommandRunner withoutMaster(noPasswords, wrapper);
    const double wall50NoMaster = medianWallSeconds(withoutMaster, server, 50);
    if (!controlSockets().isEmpty())
        fail(QStringLiteral("the runs without a master made one"));

    print("wall_1_s", wall1, 4);
    print("wall_10_s", wall10, 4);
    print("wall_50_s", wall50, 4);
    print("wall_50_nomaster_s", wall50NoMaster, 4);
    print("ratio_50_to_1", wall50 / wall1, 2);
    print("client_cpu_ms_per_command", cpuPerCommand * 1000.0, 2);
    print("bare_wall_1_s", bareWall1, 4);
    print("bare_wall_50_s", bareWall50, 4);
    print("bare_cpu_ms_per_command", bareCPUPerCommand * 1000.0, 2);
    print("runner_vs_bare_wall_1", wall1 / bareWall1, 2);
    print("runner_vs_bare_wall_50", wall50 / bareWall50, 2);
    print("runner_vs_bare_cpu", cpuPerCommand / bareCPUPerCommand, 2);
    return 0;
}
