#pragma once

// The store's tests of its remote actions against the lab's server: the server as a configured record, the real
// SSH runner behind the counting runner, collections for real, and processes started as the lab's accounts and
// ended when the test is over.
#include "LabEnvironment.h"
#include "LabGPURegistration.h"
#include "support/ActionStore.h"

#include "ssh/SSHCommandRunner.h"
#include "termination/ProcessTermination.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace kestrov::test {

inline constexpr int labRemoteWait = 90000;
// GPU 0 of the stand-in has 81,559 MiB; this, over its own base, passes the 92 % mark whatever it swings by.
inline constexpr int gpu0NearlyAllMiB = 78000;
// Only the process-signal command prints this marker.
inline const QString signalCommandMarker = QStringLiteral("__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__");

inline bool processGone(qint64 pid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/") + QString::number(pid));
}

// The row of `pid` in `snapshot`'s process table, if it has one.
inline std::optional<ProcessStat> processRow(const AppSnapshot& snapshot, qint64 pid)
{
    const auto found = std::ranges::find(snapshot.processes, pid, &ProcessStat::pid);
    return found == snapshot.processes.end() ? std::nullopt : std::optional(*found);
}

class LabActionStoreTest : public ActionStoreTest {
protected:
    void SetUp() override
    {
        const LabEnvironment& lab = LabEnvironment::current();
        const auto host = lab.value(QStringLiteral("KESTROV_LAB_SSH_HOST"));
        const auto port = lab.value(QStringLiteral("KESTROV_LAB_SSH_PORT"));
        const auto user = lab.value(QStringLiteral("KESTROV_LAB_SSH_USER"));
        const auto key = lab.value(QStringLiteral("KESTROV_LAB_SSH_KEY"));
        if (!host || !port || !user || !key)
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_SSH_* is not set (run testlab/up)";
        m_server.id = QUuid::createUuid();
        m_server.name = QStringLiteral("kestrov-lab");
        m_server.host = *host;
        m_server.port = port->toLongLong();
        m_server.user = *user;
        m_server.identityFile = *key;
        m_server.processLimit = 5000;
        m_runner = std::make_shared<ScriptedRunner>(m_ssh);
    }

    void TearDown() override
    {
        for (const auto& [as, pid] : m_started)
            shellAs(as, QStringLiteral("kill -KILL %1 2>/dev/null; rm -f %2; true").arg(pid).arg(gpuAppFile(pid)));
    }

    CommandOutput shellAs(const ServerConfig& as, const QString& command) const
    {
        return awaitFuture(m_ssh->runAsync(command, as, 60), labRemoteWait);
    }
    CommandOutput shell(const QString& command) const { return shellAs(m_server, command); }

    // Starts `program` (a shell command line) as the account, under a parent that waits for it so it is reaped
    // the moment it ends; 0 when it could not be started. The parent is a shell's "-c", whose command line repeats
    // the program's, as a wrapper shell's on a real server does.
    qint64 start(const ServerConfig& as, const QString& program)
    {
        const QString parent = program + QStringLiteral(" & echo $! > \"$0\"; wait");
        const CommandOutput pid
            = shellAs(as,
                      QStringLiteral("f=$(mktemp) || exit 1; nohup bash -c %1 \"$f\" >/dev/null 2>&1 </dev/null & "
                                     "for i in $(seq 200); do [ -s \"$f\" ] && break; sleep 0.05; done; cat \"$f\"; "
                                     "rm -f \"$f\"")
                          .arg(ShellQuote::quoted(parent)));
        const std::optional<qint64> number = pid ? TextRules::readInt64(pid->trimmed()) : std::nullopt;
        if (!number)
            return 0;
        m_started.append({as, *number});
        return *number;
    }

    // The lab's stand-in nvidia-smi then shows the process using `mib` MiB on GPU 0 (by default enough pressure to
    // be eligible for termination).
    bool holdGPUMemory(const ServerConfig& as, qint64 pid, int mib = 4096) const
    {
        const CommandOutput registered
            = shellAs(as, gpuRegistrationCommand(ShellQuote::quoted(gpuAppFile(pid)), 0, mib));
        EXPECT_TRUE(registered) << description(registered.error()).toStdString();
        return registered.has_value();
    }

    // A `sleep 600` of the account that holds GPU memory.
    qint64 startSleeper(const ServerConfig& as)
    {
        const qint64 pid = start(as, QStringLiteral("sleep 600"));
        if (pid > 0)
            holdGPUMemory(as, pid);
        return pid;
    }

    // The row of `pid` on the lab's server as the collector reads a row it is asked to signal; none when it is
    // not there.
    std::optional<ProcessStat> readRow(qint64 pid)
    {
        const ProcessTermination::CandidateOutcome read = awaitFuture(
            ProcessTermination::collectSignalCandidateProcess(
                CollectionContext{m_ssh, {}, KeychainPasswordStore(m_secrets), &m_addresses}, pid, m_server, false),
            labRemoteWait);
        return read && *read ? std::optional((*read)->process) : std::nullopt;
    }

    // Whether a pass reads the lab's auth log as a server's own, so that its network summary carries the lab's
    // real sign-ins; by default it looks where a server keeps its log, which the lab machine need not have.
    enum class AuthLog { systemPaths, lab };

    // The store's server list is the lab's server, and its collections read it for real.
    void collectForReal(AuthLog authLog = AuthLog::systemPaths)
    {
        useServers({m_server});
        std::optional<QString> labAuthLog;
        if (authLog == AuthLog::lab)
            labAuthLog = LabEnvironment::current().value(QStringLiteral("KESTROV_LAB_AUTH_LOG"));
        m_collect = [this, labAuthLog](const QList<ServerConfig>& servers) {
            CollectionContext context{m_runner, {}, KeychainPasswordStore(m_secrets), &m_addresses};
            context.retentionMemory = &m_retention;
            // The public-address lookup goes to a loopback port where nothing listens.
            context.sshAccess.publicAddressEndpoint = QStringLiteral("http://127.0.0.1:9/");
            if (labAuthLog)
                context.sshAccess.authLogPaths = {*labAuthLog};
            return RemoteTelemetryCollector(context).collect(servers);
        };
    }

    // An address of 127.0.0.0/8 that no other test signs in from, so the sign-ins the lab's log has from it are the
    // caller's alone.
    static QString ownLoopbackAddress()
    {
        auto* random = QRandomGenerator::global();
        return QStringLiteral("127.%1.%2.%3")
            .arg(random->bounded(100, 200))
            .arg(random->bounded(1, 250))
            .arg(random->bounded(1, 250));
    }

    // Signs in by key as the lab account from `address`, on a connection of its own, and runs `true`.
    void signInFrom(const QString& address) const
    {
        const std::optional<QString> knownHosts
            = LabEnvironment::current().value(QStringLiteral("KESTROV_LAB_SSH_KNOWN_HOSTS"));
        ASSERT_TRUE(knownHosts) << "KESTROV_LAB_SSH_KNOWN_HOSTS is not set";
        QProcess ssh;
        ssh.start(QStringLiteral("/usr/bin/ssh"),
                  {QStringLiteral("-F"),
                   QStringLiteral("/dev/null"),
                   QStringLiteral("-b"),
                   address,
                   QStringLiteral("-i"),
                   m_server.identityFile.value_or(QString()),
                   QStringLiteral("-o"),
                   QStringLiteral("IdentitiesOnly=yes"),
                   QStringLiteral("-o"),
                   QStringLiteral("BatchMode=yes"),
                   QStringLiteral("-o"),
                   QStringLiteral("ControlPath=none"),
                   QStringLiteral("-o"),
                   QStringLiteral("StrictHostKeyChecking=yes"),
                   QStringLiteral("-o"),
                   QStringLiteral("UserKnownHostsFile=") + *knownHosts,
                   QStringLiteral("-p"),
                   QString::number(m_server.port),
                   m_server.user + u'@' + m_server.host,
                   QStringLiteral("true")});
        ssh.closeWriteChannel();
        ASSERT_TRUE(ssh.waitForFinished(60000)) << "ssh from " << address.toStdString() << " did not end";
        EXPECT_EQ(ssh.exitCode(), 0) << ssh.readAllStandardError().toStdString();
    }

    std::shared_ptr<const SSHCommandRunner> m_ssh
        = std::make_shared<SSHCommandRunner>(KeychainPasswordStore(std::make_shared<InMemorySecretStore>()));
    ServerConfig m_server;
    RetentionAppendMemory m_retention;

private:
    QString gpuAppFile(qint64 pid) const
    {
        return LabEnvironment::current().valueOr(QStringLiteral("KESTROV_LAB_GPU_APPS"), QString()) + u'/'
            + QString::number(pid);
    }

    QList<std::pair<ServerConfig, qint64>> m_started;
};

} // namespace kestrov::test
