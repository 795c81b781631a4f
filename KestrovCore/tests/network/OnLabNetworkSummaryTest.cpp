// The network summary of the lab's server from its real `ip`, /proc/net/dev and `ss`, over its real
// sshd: a listener of the lab account on a service port with a connection to it shows as an inbound
// socket with its process and owner; with sudo the script sees another account's process.
#include "support/LabShell.h"

#include "collection/TelemetryCommand.h"
#include "collector/RemoteTelemetryCollector.h"
#include "network/DirectNetworkSummary.h"
#include "network/NetworkConnectionParser.h"
#include "network/NetworkScript.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

// Listens on the first free service port of the list on 127.0.0.1, connects to itself and holds both
// ends; prints the port and the client's port.
const char* const holderScript = R"(import socket, sys, time
for port in (8765, 6006, 8888, 5000, 3000, 8080, 8443, 3306, 5432, 6379, 27017):
    server = socket.socket()
    try:
        server.bind(("127.0.0.1", port))
    except OSError:
        server.close()
        continue
    server.listen()
    client = socket.create_connection(("127.0.0.1", port))
    accepted, peer = server.accept()
    print(port, client.getsockname()[1], flush=True)
    time.sleep(600)
    sys.exit(0)
print("none", flush=True)
)";

// The lab's one machine also runs every other test and build: a script that takes a few seconds
// here is no fault of the script, so these servers allow a long connection time (and so a long
// script time-out).
constexpr int loadedLabConnectTimeout = 30;

class OnLabNetworkSummary : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        startHolder(u"holder"_s, {}, m_holder);
    }

    void TearDown() override
    {
        for (const Holder& holder : {m_holder, m_namedHolder}) {
            if (holder.pid > 0)
                shell(u"kill "_s + QString::number(holder.pid) + u" 2>/dev/null; true"_s);
        }
        LabShellTest::TearDown();
    }

    struct Holder {
        qint64 pid = 0;
        QString local;
        QString remote;
    };

    // Starts the holder script as the lab account into `holder`, its process named `processName` when
    // one is given (the kernel keeps 15 bytes of it); skips the test when no service port is free.
    void startHolder(const QString& file, const QString& processName, Holder& holder)
    {
        QString script = QString::fromUtf8(holderScript);
        if (!processName.isEmpty())
            script.prepend(u"import ctypes\nctypes.CDLL(None).prctl(15, "_s + pythonBytes(processName)
                           + u", 0, 0, 0)\n"_s);
        const QString out = folder() + u'/' + file + u".out"_s;
        const CommandOutput started = shell(
            u"cd "_s + ShellQuote::quoted(folder()) + u" && printf '%s' "_s + ShellQuote::quoted(script) + u" > "_s
            + file + u".py && { nohup python3 "_s + file + u".py > "_s + file + u".out 2>&1 </dev/null & echo $!; }"_s);
        EXPECT_TRUE(started) << description(started.error()).toStdString();
        holder.pid = started ? started->trimmed().toLongLong() : 0;
        EXPECT_GT(holder.pid, 0);
        QString line;
        EXPECT_TRUE(eventually(
            [&] {
                line = remoteFile(out).value_or(QString()).trimmed();
                return !line.isEmpty();
            },
            std::chrono::seconds(30)))
            << "the listener did not start";
        const QStringList ports = line.split(u' ');
        if (ports.size() != 2) {
            GTEST_SKIP() << "no service port free on the lab's server: " << line.toStdString();
            return;
        }
        holder.local = u"127.0.0.1:"_s + ports[0];
        holder.remote = u"127.0.0.1:"_s + ports[1];
    }

    // A Python bytes literal of the text, every byte written in hex.
    static QString pythonBytes(const QString& text)
    {
        QString literal = u"b'"_s;
        for (const char byte : text.toUtf8())
            literal += u"\\x"_s + QString::number(static_cast<unsigned char>(byte), 16).rightJustified(2, u'0');
        return literal + u'\'';
    }

    CollectionContext context() const { return CollectionContext{m_runner, {}, m_passwords, &m_cache}; }

    // The socket row from `local` to `remote`. A summary keeps the first 40 sockets it read; on a
    // busy lab (every other test's ssh connections) the row may lie beyond them, so then the same
    // script's socket table is read again for that row alone.
    std::optional<NetworkConnectionStat> socketRow(const NetworkSummary& summary,
                                                   const ServerConfig& server,
                                                   const QList<ProcessStat>& processes,
                                                   const QString& local,
                                                   const QString& remote) const
    {
        for (const NetworkConnectionStat& row : summary.connections) {
            if (row.localAddress == local && row.remoteAddress == remote)
                return row;
        }
        const QRegularExpressionMatch sampled
            = QRegularExpression(u" (\\d+) TCP/UDP connections were sampled"_s).match(summary.aiSummary);
        EXPECT_TRUE(sampled.hasMatch()) << summary.aiSummary.toStdString();
        if (sampled.captured(1).toInt() <= 40) {
            ADD_FAILURE() << "all sockets read are kept, and " << local.toStdString() << " -> " << remote.toStdString()
                          << " is not among them";
            return std::nullopt;
        }
        const CommandOutput output = waitForResult(
            runTelemetryCommand(context(), networkScript(), server, remoteTimeoutSeconds(server, 3, 6)));
        if (!output) {
            ADD_FAILURE() << description(output.error()).toStdString();
            return std::nullopt;
        }
        // Row by row, since the parser reads no more than 80 of them.
        QMap<qint64, QString> owners;
        for (const ProcessStat& process : processes)
            owners.insert(process.pid, process.owner);
        for (const QString& line : parseNetworkTelemetryBundle(*output).value(NetworkSection::ss).split(u'\n')) {
            for (const NetworkConnectionStat& row : NetworkConnectionParser::parseNetworkConnections(line, owners)) {
                if (row.localAddress == local && row.remoteAddress == remote)
                    return row;
            }
        }
        return std::nullopt;
    }

    Holder m_holder;
    Holder m_namedHolder;
    KeychainPasswordStore m_passwords{std::make_shared<InMemorySecretStore>()};
    mutable PublicIPCache m_cache;
};

// The names /proc/net/dev lists here: the lab's server is this machine.
QStringList localInterfaceNames()
{
    QFile dev(u"/proc/net/dev"_s);
    if (!dev.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QString& line : QString::fromUtf8(dev.readAll()).split(u'\n')) {
        if (line.contains(u':'))
            names << line.section(u':', 0, 0).trimmed();
    }
    return names;
}

TEST_F(OnLabNetworkSummary, CollectorFillsInterfacesTotalsSocketsAndTheReadingFromTheRealTools)
{
    ServerConfig server = m_server;
    server.processLimit = 5000;
    server.connectTimeoutSeconds = loadedLabConnectTimeout;

    const AppSnapshot snapshot = waitForResult(RemoteTelemetryCollector(context()).collect({server}));

    ASSERT_EQ(snapshot.servers.size(), 1);
    ASSERT_EQ(snapshot.servers[0].state, ServerConnectionState::connected)
        << snapshot.alerts.value(0).message.toStdString();
    ASSERT_EQ(snapshot.networkSummaries.size(), 1);
    const NetworkSummary& summary = snapshot.networkSummaries[0];
    EXPECT_EQ(summary.serverName, u"kestrov-lab");
    EXPECT_EQ(summary.generatedAt, snapshot.servers[0].lastSeen);
    EXPECT_EQ(summary.summarySource, u"ssh-network-rules");

    // Interfaces: the machine's own, the loopback last with its addresses from the real `ip`.
    const QStringList local = localInterfaceNames();
    ASSERT_FALSE(summary.interfaces.isEmpty());
    for (const NetworkInterfaceStat& interface : summary.interfaces)
        EXPECT_TRUE(local.contains(interface.name)) << interface.name.toStdString();
    const NetworkInterfaceStat& loopback = summary.interfaces.last();
    EXPECT_EQ(loopback.name, u"lo");
    EXPECT_EQ(loopback.kind, u"loopback");
    ASSERT_TRUE(loopback.addressSummary);
    EXPECT_TRUE(loopback.addressSummary->contains(u"127.0.0.1/8"_s)) << loopback.addressSummary->toStdString();
    EXPECT_GT(loopback.rxBytes, 0);
    EXPECT_GT(loopback.rxPackets, 0);
    if (summary.interfaces.size() < 16) {
        qint64 rx = 0;
        qint64 tx = 0;
        for (const NetworkInterfaceStat& interface : summary.interfaces) {
            if (interface.kind != u"loopback") {
                rx += interface.rxBytes;
                tx += interface.txBytes;
            }
        }
        EXPECT_EQ(summary.totalRxBytes, rx);
        EXPECT_EQ(summary.totalTxBytes, tx);
    }

    // The connection to the listener, from both ends, with the process that holds it and its owner.
    const std::optional<NetworkConnectionStat> inbound
        = socketRow(summary, server, snapshot.processes, m_holder.local, m_holder.remote);
    ASSERT_TRUE(inbound) << summary.aiSummary.toStdString();
    EXPECT_EQ(inbound->protocolName, u"tcp");
    EXPECT_EQ(inbound->state, u"ESTAB");
    EXPECT_EQ(inbound->direction, u"in"_s);
    EXPECT_EQ(inbound->processName, u"python3"_s);
    EXPECT_EQ(inbound->pid, m_holder.pid);
    EXPECT_EQ(inbound->username, m_server.user);
    EXPECT_EQ(inbound->asnLabel, u"Unknown"_s);
    const std::optional<NetworkConnectionStat> outbound
        = socketRow(summary, server, snapshot.processes, m_holder.remote, m_holder.local);
    ASSERT_TRUE(outbound);
    EXPECT_EQ(outbound->direction, u"out"_s);
    EXPECT_EQ(outbound->pid, m_holder.pid);
    for (const NetworkConnectionStat& row : summary.connections)
        EXPECT_FALSE(NetworkConnectionParser::wildcardRemoteAddresses().contains(row.remoteAddress));

    // The attribution insight counts at least this socket when it is among the rows kept (a lab shared with other
    // test runs can hold more sockets than the parser keeps); the reading names the busiest interface.
    const bool kept = std::any_of(summary.connections.cbegin(), summary.connections.cend(),
                                  [&](const NetworkConnectionStat& row) { return row.localAddress == m_holder.local; });
    if (kept) {
        EXPECT_TRUE(std::any_of(summary.insights.cbegin(), summary.insights.cend(),
                                [](const NetworkInsight& insight) { return insight.id == u"network-attribution"; }));
    }
    EXPECT_TRUE(summary.aiSummary.startsWith(u"kestrov-lab network read: "_s)) << summary.aiSummary.toStdString();
    EXPECT_TRUE(summary.aiSummary.contains(u" carrying the largest cumulative byte count. "_s));
    EXPECT_TRUE(summary.aiSummary.endsWith(u"Top signal: "_s + summary.insights.first().title + u'.'))
        << summary.aiSummary.toStdString();
}

// Without root, `ss` names only the account's own processes; through sudo it names every one.
TEST_F(OnLabNetworkSummary, SudoLetsTheScriptSeeAnotherAccountsProcess)
{
    KESTROV_LAB_VALUE_OR_SKIP(noPasswordUser, "KESTROV_LAB_NOPASSWD_USER");
    ServerConfig plain = m_server;
    plain.user = noPasswordUser;
    plain.connectTimeoutSeconds = loadedLabConnectTimeout;
    ServerConfig sudo = plain;
    sudo.sudoEnabled = true;
    const QList<ProcessStat> processes{[this] {
        ProcessStat holder;
        holder.pid = m_holder.pid;
        holder.owner = m_server.user;
        return holder;
    }()};

    const NetworkSummaryOutcome asRoot
        = waitForResult(collectDirectNetworkSummary(context(), sudo, processes, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(asRoot) << description(asRoot.error()).toStdString();
    const std::optional<NetworkConnectionStat> seen
        = socketRow(*asRoot, sudo, processes, m_holder.local, m_holder.remote);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->pid, m_holder.pid);
    EXPECT_EQ(seen->username, m_server.user);
    EXPECT_EQ(seen->direction, u"in"_s);

    const NetworkSummaryOutcome asUser
        = waitForResult(collectDirectNetworkSummary(context(), plain, processes, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(asUser) << description(asUser.error()).toStdString();
    const std::optional<NetworkConnectionStat> unseen
        = socketRow(*asUser, plain, processes, m_holder.local, m_holder.remote);
    ASSERT_TRUE(unseen);
    EXPECT_EQ(unseen->pid, std::nullopt) << "another account's process stays hidden without sudo";
    EXPECT_EQ(unseen->username, std::nullopt);
    EXPECT_EQ(unseen->direction, u"in"_s);
}

// A process may give itself any name, one that spells out another pid among them; ss writes the
// real pid after the name, and that one counts.
TEST_F(OnLabNetworkSummary, AProcessNameThatSpellsAPidKeepsItsOwnPidAndOwner)
{
    KESTROV_LAB_VALUE_OR_SKIP(noPasswordUser, "KESTROV_LAB_NOPASSWD_USER");
    const QString name = u"x\",pid=1,fd=9"_s;
    startHolder(u"named"_s, name, m_namedHolder);
    if (IsSkipped() || HasFatalFailure())
        return;
    ServerConfig sudo = m_server;
    sudo.user = noPasswordUser;
    sudo.sudoEnabled = true;
    sudo.connectTimeoutSeconds = loadedLabConnectTimeout;
    QList<ProcessStat> processes;
    for (const auto& [pid, owner] : {std::pair{qint64(1), u"root"_s}, std::pair{m_namedHolder.pid, m_server.user}}) {
        ProcessStat process;
        process.pid = pid;
        process.owner = owner;
        processes << process;
    }

    const NetworkSummaryOutcome summary
        = waitForResult(collectDirectNetworkSummary(context(), sudo, processes, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(summary) << description(summary.error()).toStdString();
    const std::optional<NetworkConnectionStat> row
        = socketRow(*summary, sudo, processes, m_namedHolder.local, m_namedHolder.remote);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->pid, m_namedHolder.pid);
    EXPECT_EQ(row->username, m_server.user);
    EXPECT_EQ(row->processName, name);
}

} // namespace
