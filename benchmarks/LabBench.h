#pragma once

// What the benchmarks against the test lab share: a home and runtime folder of their own (so the
// control masters they make are theirs to end), the lab's server record, CPU clocks and the
// "name: value" output.
#include "LabEnvironment.h"
#include "collection/CollectionContext.h"
#include "concurrent/MainThreadCheck.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ServerConfig.h"
#include "ssh/SSHCommandRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

namespace kestrov::bench {

// The control sockets in the runner's folder (the home folder is this run's own).
inline QStringList controlSockets()
{
    QStringList sockets;
    const QDir folder(SSHCommandRunner::controlDirectory());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        sockets << entry.absoluteFilePath();
    return sockets;
}

inline QString masterControl(const QString& socket, const char* command)
{
    QProcess ssh;
    ssh.setStandardInputFile(QProcess::nullDevice());
    ssh.start(QStringLiteral("/usr/bin/ssh"),
              {QStringLiteral("-o"), QStringLiteral("ControlPath=") + socket, QStringLiteral("-O"),
               QString::fromLatin1(command), QStringLiteral("kestrov-bench")});
    ssh.waitForFinished(10000);
    return QString::fromUtf8(ssh.readAllStandardError());
}

// What a minimal spawner gives ssh for one plain command over the control master at `socket`: the
// bare baseline of the runner's commands.
inline QStringList bareSSHArguments(const QString& socket, const QString& command)
{
    return {QStringLiteral("-o"),
            QStringLiteral("ControlPath=") + socket,
            QStringLiteral("-o"),
            QStringLiteral("ControlMaster=no"),
            QStringLiteral("-o"),
            QStringLiteral("BatchMode=yes"),
            QStringLiteral("kestrov-bench"),
            command};
}

// Ends the control masters of this run (they are no children of ours and would outlive it).
inline void endMasters()
{
    for (const QString& socket : controlSockets())
        masterControl(socket, "exit");
}

// Says what went wrong, under the program's name, ends the masters and the run.
[[noreturn]] inline void fail(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
    endMasters();
    std::exit(1);
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double seconds(const timeval& t)
{
    return t.tv_sec + t.tv_usec / 1e6;
}

// CPU seconds (user and system) of this process, or of its children that have ended and been waited for.
inline double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of a live process, read from /proc (getrusage counts a child only once it has ended).
inline double processCPUSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QString line = QString::fromUtf8(stat.readAll());
    const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
    // Fields 14 and 15 of the line (utime, stime), counted from the state field as 3.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU seconds of this process's children that are still running: long-lived ssh sessions.
inline double liveChildrenCPUSeconds()
{
    double seconds = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromUtf8(stat.readAll());
        if (line.mid(line.lastIndexOf(u')') + 2).split(u' ').value(1) == self)
            seconds += processCPUSeconds(entry.toLongLong());
    }
    return seconds;
}

// CPU seconds of the one control master: no child of ours, so they are read from /proc.
inline std::optional<double> masterCPUSeconds()
{
    const QStringList sockets = controlSockets();
    if (sockets.size() != 1)
        return std::nullopt;
    static const QRegularExpression pidPattern(QStringLiteral("pid=(\\d+)"));
    const auto match = pidPattern.match(masterControl(sockets.first(), "check"));
    if (!match.hasMatch())
        return std::nullopt;
    return processCPUSeconds(match.captured(1).toLongLong());
}

inline void print(const char* name, double value, int decimals)
{
    std::printf("%s: %s\n", name, qPrintable(QString::number(value, 'f', decimals)));
}

// A collection's context with a runner of its own and no saved passwords. The public-address lookup
// of the SSH access step goes to a loopback port where nothing listens.
inline CollectionContext labCollectionContext()
{
    const auto runner
        = std::make_shared<SSHCommandRunner>(KeychainPasswordStore(std::make_shared<InMemorySecretStore>()));
    CollectionContext context{runner, {}, KeychainPasswordStore(std::make_shared<InMemorySecretStore>())};
    context.sshAccess.publicAddressEndpoint = QStringLiteral("http://127.0.0.1:9/");
    return context;
}

// A home and a runtime folder of this run's own, and the lab's server as a record. Fails the run
// when the lab is not up.
class LabBench {
public:
    // After the QCoreApplication is made.
    LabBench()
        : m_home(QStringLiteral("/tmp/kb-XXXXXX"))
        , m_runtime(QStringLiteral("/tmp/kb-XXXXXX"))
    {
        // The benchmarks wait for their figures on this thread, in place of a worker thread.
        MainThreadCheck::setMainThreadExempt(true);
        const auto& lab = test::LabEnvironment::current();
        const auto host = lab.value(QStringLiteral("KESTROV_LAB_SSH_HOST"));
        const auto port = lab.value(QStringLiteral("KESTROV_LAB_SSH_PORT"));
        const auto user = lab.value(QStringLiteral("KESTROV_LAB_SSH_USER"));
        const auto key = lab.value(QStringLiteral("KESTROV_LAB_SSH_KEY"));
        if (!host || !port || !user || !key)
            fail(QStringLiteral("the test lab is not up (run testlab/up)"));
        if (!m_home.isValid() || !m_runtime.isValid())
            fail(QStringLiteral("no temporary folder"));
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        m_server.name = QStringLiteral("kestrov-lab");
        m_server.host = *host;
        m_server.port = port->toLongLong();
        m_server.user = *user;
        m_server.identityFile = *key;
    }

    ~LabBench() { endMasters(); }

    const ServerConfig& server() const { return m_server; }
    QString homeFile(const QString& name) const { return m_home.filePath(name); }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    ServerConfig m_server;
};

} // namespace kestrov::bench
