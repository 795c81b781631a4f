// How the SSH runner scales with commands run at once against the test lab: the wall time of 1, 10
// and 50 concurrent commands over a warm control master, of 50 when every command opens its own
// connection, and the client's CPU time per command (this process, its ssh children and the master).
// Needs the lab (eval "$(testlab/up)"); prints one "name: value" line per figure.
#include "LabEnvironment.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHCommandRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

using namespace kestrov;

namespace {

constexpr int rounds = 5;

// The control sockets in the runner's folder (the home folder is this run's own).
QStringList controlSockets()
{
    QStringList sockets;
    const QDir folder(SSHCommandRunner::controlDirectory());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        sockets << entry.absoluteFilePath();
    return sockets;
}

QString masterControl(const QString& socket, const char* command)
{
    QProcess ssh;
    ssh.setStandardInputFile(QProcess::nullDevice());
    ssh.start(QStringLiteral("/usr/bin/ssh"),
              {QStringLiteral("-o"), QStringLiteral("ControlPath=") + socket, QStringLiteral("-O"),
               QString::fromLatin1(command), QStringLiteral("kestrov-bench")});
    ssh.waitForFinished(10000);
    return QString::fromUtf8(ssh.readAllStandardError());
}

// Ends the control masters of this run (they are no children of ours and would outlive it).
void endMasters()
{
    for (const QString& socket : controlSockets())
        masterControl(socket, "exit");
}

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "runner_bench: %s\n", qPrintable(message));
    endMasters();
    std::exit(1);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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

double seconds(const timeval& t)
{
    return t.tv_sec + t.tv_usec / 1e6;
}

// CPU seconds of this process and of its children that have ended.
double ownCPUSeconds()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

// CPU seconds of the one control master: no child of ours, so they are read from /proc.
std::optional<double> masterCPUSeconds()
{
    const QStringList sockets = controlSockets();
    if (sockets.size() != 1)
        return std::nullopt;
    static const QRegularExpression pidPattern(QStringLiteral("pid=(\\d+)"));
    const auto match = pidPattern.match(masterControl(sockets.first(), "check"));
    if (!match.hasMatch())
        return std::nullopt;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(match.captured(1)));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString line = QString::fromUtf8(stat.readAll());
    const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
    // Fields 14 and 15 of the line (utime, stime), counted from the state field as 3.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto& lab = testsupport::LabEnvironment::current();
    const auto host = lab.value(QStringLiteral("KESTROV_LAB_SSH_HOST"));
    const auto port = lab.value(QStringLiteral("KESTROV_LAB_SSH_PORT"));
    const auto user = lab.value(QStringLiteral("KESTROV_LAB_SSH_USER"));
    const auto key = lab.value(QStringLiteral("KESTROV_LAB_SSH_KEY"));
    if (!host || !port || !user || !key)
        fail(QStringLiteral("the test lab is not up (run testlab/up)"));

    // A home and a runtime folder of our own: the control masters made here are ours to end.
    QTemporaryDir home(QStringLiteral("/tmp/kb-XXXXXX"));
    QTemporaryDir runtime(QStringLiteral("/tmp/kb-XXXXXX"));
    if (!home.isValid() || !runtime.isValid())
        fail(QStringLiteral("no temporary folder"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    ServerConfig server;
    server.name = QStringLiteral("kestrov-lab");
    server.host = *host;
    server.port = port->toLongLong();
    server.user = *user;
    server.identityFile = *key;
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
    endMasters();

    // The same runner, but ssh is told first (and the first value of an option wins) to make a
    // connection of its own for every command.
    const QString wrapper = home.filePath(QStringLiteral("ssh-without-master"));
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

    const auto print = [](const char* name, double value, int decimals) {
        std::printf("%s: %s\n", name, qPrintable(QString::number(value, 'f', decimals)));
    };
    print("wall_1_s", wall1, 4);
    print("wall_10_s", wall10, 4);
    print("wall_50_s", wall50, 4);
    print("wall_50_nomaster_s", wall50NoMaster, 4);
    print("ratio_50_to_1", wall50 / wall1, 2);
    print("client_cpu_ms_per_command", cpuPerCommand * 1000.0, 2);
    return 0;
}
