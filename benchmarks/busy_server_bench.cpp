// What watching a busy GPU server costs that server, against the test lab made busy: 1,000 sleeping
// processes and some in short CPU bursts, of two accounts other than the watching one (the lab's other
// accounts when run as root, else the current user), four stand-in trainings writing logs (of four
// accounts as root), and an idle GPU holder registered with the stand-in nvidia-smi. The collector runs
// its passes every 2 s (a pass that outlasts the period starts the next at once, as the store's refresh
// loop does) for the given seconds (first argument, 60 unless told), in turns with a bare baseline for
// as long: one ssh session that every 2 s runs the least a monitor must read (nvidia-smi for the GPUs
// and their compute apps, ps of every process, ss of the sockets, a tail of each training's log).
// Then, as a profile, each step's command and two that read nothing run again alone, for the server
// CPU each costs.
//
// Server CPU is everything a listener's sessions ran: the utime, stime, cutime and cstime of every
// process below the lab's sshd listener (the program's) and its bare listener (the baseline), and the
// listeners' own cutime and cstime (sessions that ended). So run it against a lab of its own
// (export KESTROV_LAB_DIR=/tmp/kestrov-lab-<name> before testlab/up): other clients of a shared lab
// would count too. Prints one "name: value" line per figure, the per-step times of the pass among them.
#include "CountingRunner.h"
#include "LabBench.h"
#include "LabGPURegistration.h"
#include "collection/TelemetryCommand.h"
#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/WaitForResult.h"
#include "model/StableID.h"
#include "text/ShellQuote.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace kestrov;
using namespace kestrov::bench;

namespace {

constexpr double periodSeconds = 2.0;
constexpr int sleepersPerAccount = 500;
constexpr int burstersPerAccount = 60;
constexpr int trainings = 4;
constexpr int turns = 6;

QString labValue(const char* name)
{
    const auto value = test::LabEnvironment::current().value(QString::fromLatin1(name));
    if (!value)
        fail(QStringLiteral("the lab has no %1").arg(QString::fromLatin1(name)));
    return *value;
}

bool isRoot()
{
    return geteuid() == 0;
}

// The process groups the run started: ended when the run ends, however it ends.
QList<qint64>& startedGroups()
{
    static QList<qint64> groups;
    return groups;
}

// Ends every process below the ones the run started, and those: runuser keeps its command in a
// session of its own, so the group of what the run started does not hold it.
void endStartedGroups()
{
    const QList<qint64> started = std::exchange(startedGroups(), {});
    if (started.isEmpty())
        return;
    QHash<qint64, QList<qint64>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromUtf8(stat.readAll());
        children[line.mid(line.lastIndexOf(u')') + 2).split(u' ').value(1).toLongLong()] << entry.toLongLong();
    }
    QList<qint64> pending = started;
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        pending << children.value(pid);
    }
}

// The CPU seconds that a listener's sessions ran: every process below it, with the children each has
// waited for, and the sessions the listener itself has waited for.
double listenerCPUSeconds(qint64 listener)
{
    struct Times {
        qint64 parent = 0;
        double own = 0;
        double children = 0;
    };
    QHash<qint64, Times> processes;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromUtf8(stat.readAll());
        const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
        processes.insert(pid,
                         {fields.value(1).toLongLong(),
                          (fields.value(11).toDouble() + fields.value(12).toDouble()) / tick,
                          (fields.value(13).toDouble() + fields.value(14).toDouble()) / tick});
    }
    double seconds = processes.value(listener).children;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        qint64 up = it->parent;
        for (int depth = 0; up > 1 && up != listener && depth < 64; ++depth)
            up = processes.value(up).parent;
        if (up == listener && it.key() != listener)
            seconds += it->own + it->children;
    }
    return seconds;
}

qint64 listenerPID(const QString& pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("no sshd pid file at %1").arg(pidFile));
    return file.readAll().trimmed().toLongLong();
}

// The processes that make the lab's server busy, each group in a session of its own that ends with the
// object.
class BusyServer {
public:
    BusyServer()
    {
        if (!m_folder.isValid())
            fail(QStringLiteral("no temporary folder"));
        QFile::setPermissions(m_folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString watcher = labValue("KESTROV_LAB_SSH_USER");
        QStringList others{watcher, watcher};
        QStringList trainers{watcher, watcher, watcher, watcher};
        if (isRoot()) {
            others = {labValue("KESTROV_LAB_OTHER_USER"), labValue("KESTROV_LAB_PASSWORD_USER")};
            trainers = {watcher, others[0], others[1], labValue("KESTROV_LAB_NOPASSWD_USER")};
        }
        for (const QString& account : others) {
            start(account,
                  QStringLiteral("for i in $(seq %1); do sleep 3600 & done; for i in $(seq %2); do ( while :; do "
                                 "i=0; while [ $i -lt 3000 ]; do i=$((i+1)); done; sleep 5; done ) & done; wait")
                      .arg(sleepersPerAccount)
                      .arg(burstersPerAccount));
        }
        const QString apps = labValue("KESTROV_LAB_GPU_APPS");
        for (int i = 0; i < trainings; ++i) {
            const QString folder = m_folder.filePath(QStringLiteral("run%1").arg(i));
            QDir().mkpath(folder + QStringLiteral("/logs"));
            QFile::setPermissions(folder, QFile::permissions(m_folder.path()));
            m_logs << folder + QStringLiteral("/train.log");
            writeTraining(folder + QStringLiteral("/train.py"));
            giveTo(trainers[i], folder);
            start(trainers[i],
                  QStringLiteral("cd %1 && exec env KESTROV_LAB_GPU_APPS=%2 python3 train.py "
                                 "--run_name busy-%3 --lr 0.001 >/dev/null 2>&1 </dev/null")
                      .arg(ShellQuote::quoted(folder), ShellQuote::quoted(apps))
                      .arg(i));
        }
        start(watcher,
              QStringLiteral("sleep 3600 & p=$!; f=%1/$p; %2; wait")
                  .arg(ShellQuote::quoted(apps), test::gpuRegistrationCommand(QStringLiteral("\"$f\""), 1, 20480)));
        // Every sleeper started and every training writing.
        QDeadlineTimer ready(std::chrono::seconds(120));
        while (!ready.hasExpired() && (processCount() < 2 * sleepersPerAccount + 200 || !trainingsWrite()))
            QThread::msleep(500);
        if (ready.hasExpired())
            fail(QStringLiteral("the busy server did not come up"));
    }

    ~BusyServer()
    {
        endStartedGroups();
        for (QProcess* process : m_processes) {
            process->waitForFinished(5000);
            delete process;
        }
    }

    BusyServer(const BusyServer&) = delete;
    BusyServer& operator=(const BusyServer&) = delete;

    const QStringList& logs() const { return m_logs; }

    static int processCount()
    {
        return QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs).size();
    }

private:
    // A training that holds GPU memory with the stand-in nvidia-smi and writes a loss line every half second.
    static void writeTraining(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("no training script"));
        file.write((QStringLiteral("import os, time\n") + test::pythonGPURegistration(8192)).toUtf8());
        file.write(R"py(step = 0
while True:
    step += 1
    with open("train.log", "a") as log:
        log.write("step %d | loss: %.4f | 12.5 it/s\n" % (step, 2.0 / step))
    time.sleep(0.5)
)py");
    }

    // The training's folder becomes its account's, for its log.
    static void giveTo(const QString& account, const QString& folder)
    {
        if (!isRoot())
            return;
        const passwd* entry = getpwnam(account.toLocal8Bit().constData());
        if (!entry || ::chown(folder.toLocal8Bit().constData(), entry->pw_uid, entry->pw_gid) != 0)
            fail(QStringLiteral("could not give %1 to %2").arg(folder, account));
    }

    bool trainingsWrite() const
    {
        return std::all_of(m_logs.cbegin(), m_logs.cend(),
                           [](const QString& log) { return QFileInfo(log).size() > 0; });
    }

    // `script` in bash as `account`, in a session of its own.
    void start(const QString& account, const QString& script)
    {
        auto* process = new QProcess;
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        if (isRoot())
            process->start(QStringLiteral("setsid"),
                           {QStringLiteral("runuser"), QStringLiteral("-u"), account, QStringLiteral("--"),
                            QStringLiteral("bash"), QStringLiteral("-c"), script});
        else
            process->start(QStringLiteral("setsid"), {QStringLiteral("bash"), QStringLiteral("-c"), script});
        if (!process->waitForStarted())
            fail(QStringLiteral("could not start the busy server's processes"));
        startedGroups() << process->processId();
        m_processes << process;
    }

    QTemporaryDir m_folder{QStringLiteral("/tmp/kestrov-busy-XXXXXX")};
    QStringList m_logs;
    QList<QProcess*> m_processes;
};

// Runs `pass` every period for `seconds` (a pass that outlasts the period starts the next at once) and
// gives the wall time of each.
template <typename Pass>
QList<double> everyPeriod(double seconds, Pass pass)
{
    QList<double> walls;
    QElapsedTimer total;
    total.start();
    while (total.nsecsElapsed() / 1e9 < seconds) {
        const qint64 startedAt = total.elapsed();
        QElapsedTimer clock;
        clock.start();
        pass();
        walls << clock.nsecsElapsed() / 1e9;
        const qint64 next = startedAt + static_cast<qint64>(periodSeconds * 1000);
        if (total.elapsed() < next)
            QThread::msleep(static_cast<unsigned long>(next - total.elapsed()));
    }
    return walls;
}

// What a listener's sessions cost over the turns of one side: the wall time of each pass or round,
// and the server CPU and seconds of all its turns.
struct Window {
    QList<double> walls;
    double cpuSeconds = 0;
    double seconds = 0;

    template <typename Pass>
    void measure(qint64 listener, double turnSeconds, Pass pass)
    {
        const double before = listenerCPUSeconds(listener);
        QElapsedTimer clock;
        clock.start();
        walls << everyPeriod(turnSeconds, pass);
        seconds += clock.nsecsElapsed() / 1e9;
        cpuSeconds += listenerCPUSeconds(listener) - before;
    }

    double cpuPercent() const { return 100.0 * cpuSeconds / seconds; }
};

// The bare baseline: one ssh session to the lab's bare door whose loop reads one round each time it is
// given a line, and says when it is done.
class BareSession {
public:
    BareSession(const QStringList& logs, const QString& knownHostsFile)
    {
        // The bare door has the lab's host key on its own port.
        QFile labHosts(labValue("KESTROV_LAB_SSH_KNOWN_HOSTS"));
        QFile knownHosts(knownHostsFile);
        if (!labHosts.open(QIODevice::ReadOnly) || !knownHosts.open(QIODevice::WriteOnly))
            fail(QStringLiteral("no known hosts for the bare door"));
        knownHosts.write(QString::fromUtf8(labHosts.readAll())
                             .replace(QStringLiteral("]:") + labValue("KESTROV_LAB_SSH_PORT") + u' ',
                                      QStringLiteral("]:") + labValue("KESTROV_LAB_BARE_SSH_PORT") + u' ')
                             .toUtf8());
        knownHosts.close();
        QStringList tails;
        for (const QString& log : logs)
            tails << QStringLiteral("tail -n 120 ") + ShellQuote::quoted(log);
        const QString loop
            = QStringLiteral(
                  "while read -r line; do nvidia-smi --query-gpu=index,name,utilization.gpu,memory.used,"
                  "memory.total,temperature.gpu,power.draw --format=csv,noheader,nounits; nvidia-smi "
                  "--query-compute-apps=pid,process_name,used_memory,gpu_bus_id --format=csv,noheader,"
                  "nounits; ps -eo pid=,ppid=,user=,stat=,pcpu=,pmem=,etime=,rss=,comm=,args=; ss -tunap; %1; "
                  "echo __ROUND_DONE__; done")
                  .arg(tails.join(QStringLiteral("; ")));
        m_ssh.start(QStringLiteral("/usr/bin/ssh"),
                    {QStringLiteral("-p"), labValue("KESTROV_LAB_BARE_SSH_PORT"), QStringLiteral("-i"),
                     labValue("KESTROV_LAB_SSH_KEY"), QStringLiteral("-o"),
                     QStringLiteral("UserKnownHostsFile=") + knownHostsFile, QStringLiteral("-o"),
                     QStringLiteral("BatchMode=yes"), QStringLiteral("-o"), QStringLiteral("IdentitiesOnly=yes"),
                     QStringLiteral("-l"), labValue("KESTROV_LAB_SSH_USER"), labValue("KESTROV_LAB_SSH_HOST"),
                     QStringLiteral("bash -lc ") + ShellQuote::quoted(loop)});
        if (!m_ssh.waitForStarted())
            fail(QStringLiteral("the bare ssh did not start"));
    }

    ~BareSession()
    {
        m_ssh.closeWriteChannel();
        if (!m_ssh.waitForFinished(5000))
            m_ssh.kill();
        m_ssh.waitForFinished();
    }

    BareSession(const BareSession&) = delete;
    BareSession& operator=(const BareSession&) = delete;

    void round()
    {
        m_ssh.write("go\n");
        QDeadlineTimer limit(std::chrono::seconds(60));
        while (!m_buffer.contains("__ROUND_DONE__\n")) {
            if (limit.hasExpired() || m_ssh.state() != QProcess::Running)
                fail(QStringLiteral("the bare session gave no round: ")
                     + QString::fromUtf8(m_ssh.readAllStandardError()));
            m_ssh.waitForReadyRead(100);
            m_buffer += m_ssh.readAllStandardOutput();
        }
        m_buffer = m_buffer.mid(m_buffer.indexOf("__ROUND_DONE__\n") + 15);
        m_ssh.readAllStandardError();
    }

private:
    QProcess m_ssh;
    QByteArray m_buffer;
};

// Where the server's CPU goes: each step's last command, and two that read nothing (the session's own
// framing alone, and with the login shell every command runs in), run `repeats` times one after another
// while the server stays busy, as milliseconds of the server's CPU per run.
QList<std::pair<QString, double>> serverCPUProfile(CountingRunner& runner, const ServerConfig& server, qint64 listener)
{
    constexpr int repeats = 10;
    QList<std::pair<QString, CountingRunner::Sent>> probes{
        {QStringLiteral("framing"), {QStringLiteral(":"), std::nullopt}},
        {QStringLiteral("login_shell"), {telemetryCommandLine(QStringLiteral(":"), false, false, 60), std::nullopt}}};
    const auto last = runner.lastCommands();
    for (size_t s = 0; s < stepNames.size(); ++s) {
        if (!last[s].first.isEmpty())
            probes.append({QLatin1String(stepNames[s]), last[s]});
    }
    QList<std::pair<QString, double>> profile;
    for (const auto& [name, sent] : probes) {
        const double before = listenerCPUSeconds(listener);
        for (int i = 0; i < repeats; ++i)
            waitForResult(runner.runAsync(sent.first, server, 60, std::nullopt, sent.second));
        profile.append({name, 1000.0 * (listenerCPUSeconds(listener) - before) / repeats});
    }
    return profile;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::atexit(endStartedGroups);
    const double seconds = argc > 1 ? std::max(std::atof(argv[1]), 10.0) : 60.0;
    const LabBench lab;
    const QString labDir = labValue("KESTROV_LAB_DIR");
    const qint64 listener = listenerPID(labDir + QStringLiteral("/ssh/sshd.pid"));
    const qint64 bareListener = listenerPID(labDir + QStringLiteral("/bare-sshd/sshd.pid"));
    ServerConfig server = lab.server();
    server.id = StableID::uuid(QStringLiteral("busy-server-bench:") + server.name);
    server.processAnomalyAlertsEnabled = false;

    const BusyServer busy;
    const double loadBefore = loadAverage();

    CollectionContext context = labCollectionContext();
    const auto timing = std::make_shared<CountingRunner>(context.runner);
    context.runner = timing;
    const RemoteTelemetryCollector collector(context);
    qsizetype runsSeen = 0;
    const auto pass = [&] {
        const AppSnapshot snapshot = waitForResult(collector.collect({server}));
        if (snapshot.servers.size() != 1 || snapshot.servers.first().state == ServerConnectionState::offline)
            fail(QStringLiteral("the lab's server was not read: ") + snapshot.alerts.value(0).message);
        runsSeen = snapshot.runs.size();
    };
    // The master, the sessions and the access history come with the first passes.
    for (int i = 0; i < 3; ++i)
        pass();
    timing->takeSeconds();
    BareSession bare(busy.logs(), lab.homeFile(QStringLiteral("bare_known_hosts")));
    bare.round();
    // The program's passes and the bare rounds take turns, so that both meet the server as busy as
    // the other did: its bursts and the machine's other work change from one minute to the next.
    Window program;
    Window baseline;
    for (int turn = 0; turn < turns; ++turn) {
        program.measure(listener, seconds / turns, pass);
        baseline.measure(bareListener, seconds / turns, [&] { bare.round(); });
    }
    const QList<double>& passes = program.walls;
    const QList<double>& rounds = baseline.walls;
    const auto steps = timing->takeSeconds();
    const int processesDuring = BusyServer::processCount();
    const auto profile = serverCPUProfile(*timing, server, listener);

    const double passWall = median(passes);
    const double bareWall = median(rounds);
    const double serverPercent = program.cpuPercent();
    const double barePercent = baseline.cpuPercent();
    print("busy_processes", processesDuring, 0);
    print("busy_runs", static_cast<double>(runsSeen), 0);
    print("busy_passes", passes.size(), 0);
    print("busy_pass_wall_s", passWall, 3);
    print("busy_pass_wall_max_s", *std::max_element(passes.cbegin(), passes.cend()), 3);
    for (size_t s = 0; s < stepNames.size(); ++s) {
        if (steps[s].isEmpty())
            continue;
        print(qPrintable(QStringLiteral("busy_step_%1_s").arg(QLatin1String(stepNames[s]))), median(steps[s]), 3);
        print(qPrintable(QStringLiteral("busy_step_%1_per_pass").arg(QLatin1String(stepNames[s]))),
              double(steps[s].size()) / passes.size(), 2);
    }
    print("busy_command_failures", timing->failures(), 0);
    print("busy_server_cpu_pct", serverPercent, 1);
    for (const auto& [name, milliseconds] : profile)
        print(qPrintable(QStringLiteral("busy_profile_%1_cpu_ms").arg(name)), milliseconds, 1);
    print("bare_rounds", rounds.size(), 0);
    print("bare_pass_wall_s", bareWall, 3);
    print("bare_server_cpu_pct", barePercent, 1);
    print("server_cpu_vs_bare", serverPercent / barePercent, 2);
    print("pass_wall_vs_bare", passWall / bareWall, 2);
    print("load_average_before", loadBefore, 2);
    print("load_average_after", loadAverage(), 2);
    return 0;
}
