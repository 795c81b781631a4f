// What watching one server costs per steady-state pass, against the test lab: the wall time and the
// CPU (this process, its ssh children and the control master) of one collection pass over one
// server record, the ssh children the pass starts and which steps start them, and as the bare
// baseline of the same run, one plain ssh command (`true`) over the same control master, and one
// command through the runner. Passes run one after another, each once the last has ended (first
// argument: passes to measure, 20 unless told). Needs the lab (eval "$(testlab/up)"); prints one
// "name: value" line per figure.
#include "CountingRunner.h"
#include "LabBench.h"
#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/WaitForResult.h"
#include "model/StableID.h"
#include "text/ShellQuote.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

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
    const double ownBefore = cpuSeconds(RUSAGE_SELF);
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    const std::optional<double> masterBefore = masterCPUSeconds();
    for (int i = 0; i < times; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        walls << clock.nsecsElapsed() / 1e9;
    }
    const std::optional<double> masterAfter = masterCPUSeconds();
    if (!masterBefore || !masterAfter)
        fail(QStringLiteral("no single control master in %1").arg(SSHCommandRunner::controlDirectory()));
    return {median(walls), (cpuSeconds(RUSAGE_SELF) - ownBefore) / times,
            (cpuSeconds(RUSAGE_CHILDREN) - childrenBefore) / times, (*masterAfter - *masterBefore) / times};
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

// CPU seconds of a live process of ours, which RUSAGE_CHILDREN counts only once it has ended.
double processCPUSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QString line = QString::fromUtf8(stat.readAll());
    const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A sketch of one long-lived ssh session over the master that runs command after command: the
// server reads a length line and the command to its exact length, runs it under a time limit with
// no input, and ends its output with a line of its own. What a command costs the client over it is
// the floor of a persistent session per server; the session's ssh is measured from /proc.
class PersistentSession {
public:
    explicit PersistentSession(const QString& socket)
    {
        const QString loop = QStringLiteral("while IFS= read -r n; do c=$(dd bs=\"$n\" count=1 iflag=fullblock "
                                            "2>/dev/null); timeout -k 2 10 sh -c \"$c\" </dev/null; "
                                            "printf '\\n%s %s\\n' ")
            + m_end + QStringLiteral(" $?; done");
        m_ssh.start(QStringLiteral("/usr/bin/ssh"),
                    bareSSHArguments(socket, QStringLiteral("sh -c ") + ShellQuote::quoted(loop)));
        if (!m_ssh.waitForStarted(10000))
            fail(QStringLiteral("the persistent session did not start"));
    }

    ~PersistentSession()
    {
        m_ssh.closeWriteChannel();
        if (!m_ssh.waitForFinished(10000))
            m_ssh.kill();
    }

    // The command's output up to the line that ends it.
    QByteArray run(const QByteArray& command)
    {
        m_ssh.write(QByteArray::number(command.size()) + '\n' + command);
        const QByteArray end = '\n' + m_end.toLatin1() + ' ';
        QByteArray output;
        while (!output.contains(end)) {
            if (!m_ssh.waitForReadyRead(10000))
                fail(QStringLiteral("the persistent session stopped answering"));
            output += m_ssh.readAllStandardOutput();
        }
        if (!output.contains(end + "0\n"))
            fail(QStringLiteral("a command in the persistent session failed"));
        return output;
    }

    double cpuSeconds() const { return processCPUSeconds(m_ssh.processId()); }

private:
    QString m_end = QStringLiteral("__KESTROV_BENCH_END_%1__").arg(QCoreApplication::applicationPid());
    QProcess m_ssh;
};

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
    const auto runner = std::make_shared<SSHCommandRunner>(passwords);
    const auto counting = std::make_shared<CountingRunner>(runner);
    CollectionContext context{counting, {}, passwords};
    // The public-address lookup of the SSH access step goes to a loopback port where nothing listens.
    context.sshAccess.publicAddressEndpoint = QStringLiteral("http://127.0.0.1:9/");
    const RemoteTelemetryCollector collector(context);
    ServerConfig server = lab.server();
    server.id = StableID::uuid(QStringLiteral("pass-cost-bench:") + server.name);

    // The master opens with the first pass, and the first passes catch up on the access history;
    // the figures are for the steady state after them.
    for (int i = 0; i < 3; ++i)
        checkedPass(collector, server);
    const QStringList sockets = controlSockets();
    if (sockets.size() != 1)
        fail(QStringLiteral("no single control master in %1").arg(SSHCommandRunner::controlDirectory()));

    const auto countsBefore = counting->counts();
    const Cost pass = measure(passes, [&] { checkedPass(collector, server); });
    const auto countsAfter = counting->counts();
    counting->takeCommands();
    checkedPass(collector, server);
    // The retention append is left out of the replay: replayed, it would write to the lab's log.
    // One pass's commands, as the steps gave them to the runner, replayed one after another (the
    // retention append, a small report, aside).
    const QStringList passCommands = counting->takeCommands();
    const Cost bare = measure(passes, [&] { bareSSH(sockets.first()); });
    const Cost oneCommand = measure(passes, [&] {
        if (!runner->run(QStringLiteral("true"), server, 10))
            fail(QStringLiteral("a runner command failed"));
    });

    PersistentSession session(sockets.first());
    session.run("true");
    const double sessionBefore = session.cpuSeconds();
    // Ten times as many: a command costs the session less than one clock tick.
    Cost persistent = measure(passes * 10, [&] { session.run("true"); });
    persistent.childrenSeconds = (session.cpuSeconds() - sessionBefore) / (passes * 10);
    qint64 replayBytes = 0;
    const double replayBefore = session.cpuSeconds();
    Cost replay = measure(passes, [&] {
        for (const QString& command : passCommands)
            replayBytes += session.run(command.toUtf8()).size();
    });
    replay.childrenSeconds = (session.cpuSeconds() - replayBefore) / passes;

    int children = 0;
    for (size_t s = 0; s < stepNames.size(); ++s)
        children += countsAfter[s] - countsBefore[s];
    print("passes", passes, 0);
    print("ssh_children_per_server_per_pass", double(children) / passes, 2);
    for (size_t s = 0; s < stepNames.size(); ++s) {
        const QString name = QStringLiteral("ssh_children_per_pass_") + QLatin1String(stepNames[s]);
        print(qPrintable(name), double(countsAfter[s] - countsBefore[s]) / passes, 2);
    }
    printCost(QStringLiteral("pass"), pass);
    print("pass_cpu_ms_per_server", milliseconds(total(pass)), 2);
    printCost(QStringLiteral("bare_ssh"), bare);
    print("bare_ssh_cpu_ms", milliseconds(total(bare)), 2);
    printCost(QStringLiteral("runner_command"), oneCommand);
    print("runner_command_cpu_ms", milliseconds(total(oneCommand)), 2);
    printCost(QStringLiteral("persistent_session_command"), persistent);
    print("persistent_session_command_cpu_ms", milliseconds(total(persistent)), 2);
    print("persistent_session_pass_commands", passCommands.size(), 0);
    print("persistent_session_pass_output_kb", replayBytes / 1024.0 / passes, 1);
    printCost(QStringLiteral("persistent_session_pass_replay"), replay);
    // What a pass would cost with its commands on a persistent session: its own work, less the
    // spawning it does today, plus the session's share of the replay.
    print("persistent_session_pass_transport_cpu_ms", milliseconds(total(replay)), 2);
    print("pass_vs_bare_ssh_cpu", total(pass) / total(bare), 2);
    print("pass_vs_bare_ssh_wall", pass.wallMedianSeconds / bare.wallMedianSeconds, 2);
    print("runner_command_vs_bare_ssh_cpu", total(oneCommand) / total(bare), 2);
    print("persistent_session_command_vs_bare_ssh_cpu", total(persistent) / total(bare), 2);
    return 0;
}
