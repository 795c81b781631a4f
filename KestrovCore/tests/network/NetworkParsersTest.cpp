// The network script's text and the readings of its three sections: `ip -brief address`,
// /proc/net/dev and `ss -H -tunap`, from tables captured on a real machine and hand-made rows for
// what that machine lacked; interface kinds, socket direction and owner, insights and the reading.
#include "TestFiles.h"
#include "TestPaths.h"

#include "network/NetworkConnectionParser.h"
#include "network/NetworkInsights.h"
#include "network/NetworkInterfaceParser.h"
#include "network/NetworkScript.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::NetworkConnectionParser;
using namespace kestrov::NetworkInsights;
using namespace kestrov::NetworkInterfaceParser;
using namespace Qt::StringLiterals;

namespace {

QString fixture(const char* name)
{
    return QString::fromUtf8(test::readAll(QStringLiteral(KESTROV_TEST_DATA_DIR "/network/") + name));
}

// --- The script and its sections ---

TEST(NetworkScript, IsTheTokenAndTheSixToolLinesWithTheirMarkers)
{
    EXPECT_EQ(networkScript(),
              u"if [ \"$SRANDOM\" != \"$SRANDOM\" ]; then printf -v kestrov_mark '%08x%08x%08x%08x' \"$SRANDOM\" "
              "\"$SRANDOM\" \"$SRANDOM\" \"$SRANDOM\"; else kestrov_mark=$(od -An -N16 -tx1 /dev/urandom 2>/dev/null | "
              "tr -d ' \\n'); fi\n"
              "printf '\\n%s %s\\n' '__KESTROV_NETWORK_IP__' \"$kestrov_mark\"\n"
              "command -v ip >/dev/null 2>&1 && ip -brief address 2>/dev/null || true\n"
              "printf '\\n%s %s\\n' '__KESTROV_NETWORK_DEV__' \"$kestrov_mark\"\n"
              "{ mapfile -t n < /proc/net/dev && printf '%s\\n' \"${n[@]}\"; } 2>/dev/null || true\n"
              "printf '\\n%s %s\\n' '__KESTROV_NETWORK_SS__' \"$kestrov_mark\"\n"
              "command -v ss >/dev/null 2>&1 && ss -H -tunap 2>/dev/null || true"_s);
}

// The script in a real bash that finds none of its tools: the sections of ip and ss are there and
// empty, the shell still reads the kernel's interface counters itself, and the script succeeds.
TEST(NetworkScript, WithoutItsToolsPrintsEmptySectionsAndSucceeds)
{
    QProcess bash;
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, u"/nonexistent"_s);
    bash.setProcessEnvironment(environment);
    bash.start(u"/bin/bash"_s, {u"--noprofile"_s, u"--norc"_s, u"-c"_s, networkScript()});
    ASSERT_TRUE(bash.waitForFinished(30000));
    EXPECT_EQ(bash.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    const QString output = QString::fromUtf8(bash.readAllStandardOutput());
    // The shell's own random source still gives the markers their token without od.
    const QRegularExpression empty(u"^\\n__KESTROV_NETWORK_IP__ ([0-9a-f]{32})\\n\\n__KESTROV_NETWORK_DEV__ \\1\\n"
                                   "Inter-\\|[^\\n]*\\n(.*\\n)+\\n__KESTROV_NETWORK_SS__ \\1\\n$"_s);
    EXPECT_TRUE(empty.match(output).hasMatch()) << output.toStdString();
    const NetworkBundle bundle = parseNetworkTelemetryBundle(output);
    EXPECT_EQ(bundle.value(NetworkSection::ip), u""_s);
    EXPECT_FALSE(NetworkInterfaceParser::parseNetworkInterfaces(bundle.value(NetworkSection::dev), {}).isEmpty());
    EXPECT_EQ(bundle.value(NetworkSection::ss), u"\n"_s) << "the text's last, empty line belongs to the last section";
}

struct NetworkCutCase {
    const char* name;
    QString output;
    NetworkBundle expected;
};

void PrintTo(const NetworkCutCase& c, std::ostream* out)
{
    *out << c.name;
}

class NetworkBundleCut : public ::testing::TestWithParam<NetworkCutCase> { };

TEST_P(NetworkBundleCut, GivesEachSectionItsLines)
{
    EXPECT_EQ(parseNetworkTelemetryBundle(GetParam().output), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    NetworkBundleCut,
    ::testing::Values(
        NetworkCutCase{"no marker gives no section", u"lo UNKNOWN 127.0.0.1/8\n__KESTROV_SECTION_GPU__\nx\n"_s, {}},
        NetworkCutCase{"text before the first marker is dropped, an empty line stays a lone line feed",
                       u"Welcome to gpu01\n__KESTROV_NETWORK_SS__\nrow 1\n\nrow 2"_s,
                       {{NetworkSection::ss, u"row 1\n\nrow 2\n"_s}}},
        NetworkCutCase{"markers between blanks count, in any order; a repeated one continues its section",
                       u" __KESTROV_NETWORK_DEV__\t\nd1\n__KESTROV_NETWORK_IP__\ni1\n__KESTROV_NETWORK_DEV__\nd2\n"_s,
                       {{NetworkSection::ip, u"i1\n"_s}, {NetworkSection::dev, u"d1\nd2\n\n"_s}}},
        NetworkCutCase{"a marker beside other text or of another script is content",
                       u"__KESTROV_NETWORK_IP__\n__KESTROV_NETWORK_IP__ eth0\n__KESTROV_NETWORK_ip__\n"
                       "__KESTROV_SECTION_GPU__"_s,
                       {{NetworkSection::ip,
                         u"__KESTROV_NETWORK_IP__ eth0\n__KESTROV_NETWORK_ip__\n__KESTROV_SECTION_GPU__\n"_s}}}));

// --- Interfaces ---

TEST(NetworkInterfaceParser, AddressesFromTheCapturedIPTable)
{
    EXPECT_EQ(parseIPBrief(fixture("ip-brief-address.txt")),
              (QMap<QString, QString>{{u"lo"_s, u"127.0.0.1/8 ::1/128"_s},
                                      {u"eth0"_s, u"192.0.2.2/24 fd00::2/64 fe80::fc:ff:fe00:1/64"_s}}))
        << "interfaces without an address (ifb0, ifb1) have no entry";
}

TEST(NetworkInterfaceParser, AddressesDropThePeerOfANameAndKeepOnlyPiecesWithASlash)
{
    const QMap<QString, QString> addresses = parseIPBrief(fixture("ip-brief-address-handmade.txt"));
    EXPECT_EQ(addresses.value(u"veth9f3c2a1"_s), u"fe80::b0c1:2dff:fe3e:4f50/64"_s);
    EXPECT_EQ(addresses.value(u"tailscale0"_s), u"100.101.102.103/32 fd7a:115c:a1e0::1/128"_s);
    EXPECT_FALSE(addresses.contains(u"eth1"_s));
    EXPECT_EQ(addresses.size(), 8);

    EXPECT_EQ(parseIPBrief(u"eth0 UP 10.0.0.1/8 peer 10.0.0.2/32 metric\n@if3 UP 1.2.3.4/8\n"
                           "eth0@@if9 UP 10.0.0.9/8\nshort 10.0.0.3/8\nx UP/1 nothing\n"_s),
              (QMap<QString, QString>{{u"eth0"_s, u"10.0.0.9/8"_s}, {u"if3"_s, u"1.2.3.4/8"_s}}))
        << "a later line of a name replaces the earlier one; the state piece and lines of two pieces count nothing";
}

TEST(NetworkInterfaceParser, LongAddressSummaryIsCutToNinetyCharacters)
{
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << u"2001:db8:0:%1::1/64"_s.arg(i);
    const QString summary = parseIPBrief(u"eth0 UP "_s + twenty.join(u' ')).value(u"eth0"_s);
    EXPECT_EQ(summary.size(), 90);
    EXPECT_EQ(summary, twenty.join(u' ').first(89) + u"…"_s);

    const QString ninety = u"10.0.0.1/8 "_s + QString(75, u'a') + u"/64"_s;
    ASSERT_EQ(ninety.size(), 89);
    EXPECT_EQ(parseIPBrief(u"eth0 UP "_s + ninety + u'b').value(u"eth0"_s), ninety + u'b') << "90 stay whole";
}

struct KindCase {
    const char* name;
    const char* kind;
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

class NetworkInterfaceKind : public ::testing::TestWithParam<KindCase> { };

TEST_P(NetworkInterfaceKind, FollowsTheFirstMatchingRule)
{
    EXPECT_EQ(networkInterfaceKind(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(Names,
                         NetworkInterfaceKind,
                         ::testing::Values(KindCase{"lo", "loopback"},
                                           KindCase{"LO", "loopback"},
                                           KindCase{"lo0", "interface"},
                                           KindCase{"docker0", "container"},
                                           KindCase{"br-1a2b", "container"},
                                           KindCase{"veth9f", "container"},
                                           KindCase{"virbr0", "container"},
                                           KindCase{"tun0", "vpn_or_tunnel"},
                                           KindCase{"tap3", "vpn_or_tunnel"},
                                           KindCase{"wg0", "vpn_or_tunnel"},
                                           KindCase{"Tailscale0", "vpn_or_tunnel"},
                                           KindCase{"ztabcdef", "vpn_or_tunnel"},
                                           KindCase{"my-wireguard", "vpn_or_tunnel"},
                                           KindCase{"ZeroTier1", "vpn_or_tunnel"},
                                           KindCase{"ibp65s0", "infiniband"},
                                           KindCase{"infiniband0", "infiniband"},
                                           KindCase{"enp3s0", "ethernet"},
                                           KindCase{"eth0", "ethernet"},
                                           KindCase{"bond0", "ethernet"},
                                           KindCase{"ppp0", "interface"},
                                           KindCase{"ifb0", "interface"},
                                           KindCase{"", "interface"}));

TEST(NetworkInterfaceParser, CountersFromTheCapturedDevFileSortedBusiestFirstLoopbackLast)
{
    const QMap<QString, QString> addresses = parseIPBrief(fixture("ip-brief-address.txt"));
    const QList<NetworkInterfaceStat> rows = parseNetworkInterfaces(fixture("proc-net-dev.txt"), addresses);
    EXPECT_EQ(
        rows,
        (QList<NetworkInterfaceStat>{
            {u"eth0"_s, u"ethernet"_s, u"192.0.2.2/24 fd00::2/64 fe80::fc:ff:fe00:1/64"_s, 54365486, 83571, 1854, 1041},
            {u"ifb0"_s, u"interface"_s, std::nullopt, 0, 0, 0, 0},
            {u"ifb1"_s, u"interface"_s, std::nullopt, 0, 0, 0, 0},
            {u"lo"_s, u"loopback"_s, u"127.0.0.1/8 ::1/128"_s, 363532565, 363532565, 390071, 390071},
        }));
}

TEST(NetworkInterfaceParser, HandMadeDevFileGivesKindsAddressesAndOrder)
{
    const QList<NetworkInterfaceStat> rows = parseNetworkInterfaces(
        fixture("proc-net-dev-handmade.txt"), parseIPBrief(fixture("ip-brief-address-handmade.txt")));
    QStringList order;
    QStringList kinds;
    for (const NetworkInterfaceStat& row : rows) {
        order << row.name;
        kinds << row.kind;
    }
    // Equal sums (br-…, veth…) go by name; the loopback row has the largest sum and still comes last.
    EXPECT_EQ(order.join(u' '), u"ibp65s0 eno1 wg0 docker0 tailscale0 br-1a2b3c4d5e6f veth9f3c2a1 eth1 lo"_s);
    EXPECT_EQ(kinds.join(u' '),
              u"infiniband ethernet vpn_or_tunnel container vpn_or_tunnel container container "
              "ethernet loopback"_s);
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0].rxBytes, 987654321098);
    EXPECT_EQ(rows[0].txBytes, 876543210987);
    EXPECT_EQ(rows[0].rxPackets, 76543210);
    EXPECT_EQ(rows[0].txPackets, 65432109);
    EXPECT_EQ(rows[6].addressSummary, u"fe80::b0c1:2dff:fe3e:4f50/64"_s) << "veth9f3c2a1@if7 in the address table";
    EXPECT_EQ(rows[7].addressSummary, std::nullopt);
}

// Two counters near the 64-bit edge add up beyond it: the busier row must still come first, not wrap
// round to a negative sum and sink below an idle one.
TEST(NetworkInterfaceParser, SortingByBytesDoesNotWrapAtTheEdgeOfTheRange)
{
    const QList<NetworkInterfaceStat> rows
        = parseNetworkInterfaces(u"idle0: 10 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n"
                                 "busy0: 9223372036854775807 1 0 0 0 0 0 0 9223372036854775807 1 0 0 0 0 0 0\n"
                                 "neg0: -9223372036854775808 1 0 0 0 0 0 0 -9223372036854775808 1 0 0 0 0 0 0\n"_s,
                                 {});
    QStringList order;
    for (const NetworkInterfaceStat& row : rows)
        order << row.name;
    EXPECT_EQ(order, (QStringList{u"busy0"_s, u"idle0"_s, u"neg0"_s}));
}

struct CounterLineCase {
    const char* name;
    QString line;
    std::optional<NetworkInterfaceStat> expected;
};

void PrintTo(const CounterLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class NetworkCounterLine : public ::testing::TestWithParam<CounterLineCase> { };

TEST_P(NetworkCounterLine, ReadsOrSkips)
{
    const QList<NetworkInterfaceStat> rows = parseNetworkInterfaces(GetParam().line, {{u"eth0"_s, u"10.0.0.1/8"_s}});
    if (!GetParam().expected) {
        EXPECT_TRUE(rows.isEmpty());
        return;
    }
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], *GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines,
    NetworkCounterLine,
    ::testing::Values(
        CounterLineCase{"sixteen counters", u"  eth0: 100 2 0 0 0 0 0 0 300 4 0 0 0 0 0 0"_s,
                        NetworkInterfaceStat{u"eth0"_s, u"ethernet"_s, u"10.0.0.1/8"_s, 100, 300, 2, 4}},
        CounterLineCase{"fifteen counters", u"  eth0: 100 2 0 0 0 0 0 0 300 4 0 0 0 0 0"_s, std::nullopt},
        CounterLineCase{"name glued to its counters, signs and the 64-bit edges",
                        u"eth0:+9223372036854775807 -2 x x x x x x -9223372036854775808 4 0 0 0 0 0 0 "_s,
                        NetworkInterfaceStat{u"eth0"_s, u"ethernet"_s, u"10.0.0.1/8"_s, 9223372036854775807LL,
                                             std::numeric_limits<qint64>::min(), -2, 4}},
        CounterLineCase{"a kept counter beyond 64 bits", u"eth0: 9223372036854775808 2 0 0 0 0 0 0 300 4 0 0 0 0 0 0"_s,
                        std::nullopt},
        CounterLineCase{"a kept counter that is no number", u"eth0: 100 2 0 0 0 0 0 0 3e2 4 0 0 0 0 0 0"_s,
                        std::nullopt},
        CounterLineCase{"tabs are no separators", u"eth0: 100\t2 0 0 0 0 0 0 300 4 0 0 0 0 0 0 0"_s, std::nullopt},
        CounterLineCase{"no colon (a header line)", u" face |bytes    packets errs drop fifo frame compressed"_s,
                        std::nullopt},
        CounterLineCase{"nothing after the colon", u"eth0:"_s, std::nullopt},
        CounterLineCase{"leading colons do not make an empty name", u"::eth0:100 2 0 0 0 0 0 0 300 4 0 0 0 0 0 0"_s,
                        NetworkInterfaceStat{u"eth0"_s, u"ethernet"_s, u"10.0.0.1/8"_s, 100, 300, 2, 4}}));

// --- Sockets ---

struct ProcessColumnCase {
    const char* name;
    QString rest;
    std::optional<qint64> pid;
    std::optional<QString> processName;
};

void PrintTo(const ProcessColumnCase& c, std::ostream* out)
{
    *out << c.name;
}

class SocketProcessColumn : public ::testing::TestWithParam<ProcessColumnCase> { };

TEST_P(SocketProcessColumn, GivesTheLastProcessNameAndPID)
{
    EXPECT_EQ(extractPID(GetParam().rest), GetParam().pid);
    EXPECT_EQ(extractQuotedName(GetParam().rest), GetParam().processName);
}

INSTANTIATE_TEST_SUITE_P(
    Columns,
    SocketProcessColumn,
    ::testing::Values(
        ProcessColumnCase{"one process", u"10.0.0.9:51234 users:((\"sshd\",pid=812,fd=4))"_s, 812, u"sshd"_s},
        ProcessColumnCase{"several processes: the last",
                          u"[::1]:6006  users:((\"python3\",pid=25092,fd=7),(\"torchrun\",pid=25026,fd=7))"_s, 25026,
                          u"torchrun"_s},
        // What a process name may spell out: ss writes its own numbers after the name.
        ProcessColumnCase{"a name that spells a pid", u"users:((\"x\",pid=1,fd=9\",pid=4242,fd=5))"_s, 4242,
                          u"x\",pid=1,fd=9"_s},
        ProcessColumnCase{"a name that spells an entry", u"users:((\"x\",pid=1,fd=9),(\"y\",pid=4242,fd=5))"_s, 4242,
                          u"y"_s},
        ProcessColumnCase{"a name with a blank and a colon", u"users:((\"tmux: server\",pid=3100,fd=5))"_s, 3100,
                          u"tmux: server"_s},
        ProcessColumnCase{"no process column", u"10.20.3.4:39112 "_s, std::nullopt, std::nullopt},
        ProcessColumnCase{"empty name, pid without digits", u"users:((\"\",pid=,fd=4))"_s, std::nullopt, std::nullopt},
        ProcessColumnCase{"only the last pid= counts", u"users:((\"x\",pid=7,fd=4),(\"y\",pid=abc,fd=1))"_s,
                          std::nullopt, u"y"_s},
        ProcessColumnCase{"pid beyond 64 bits", u"users:((\"x\",pid=99999999999999999999,fd=4))"_s, std::nullopt,
                          u"x"_s},
        ProcessColumnCase{"an unclosed quote", u"users:((\"x,pid=12"_s, 12, std::nullopt}));

TEST(NetworkConnectionParser, LocalPortDecidesTheDirection)
{
    for (const char* local : {"10.0.0.5:22", "0.0.0.0:8765", "[::1]:6006", "127.0.0.53%lo:5432", "[fe80::1]:27017"})
        EXPECT_EQ(connectionDirection(QString::fromUtf8(local)), u"in") << local;
    for (const char* local : {"10.0.0.5:51000", "10.0.0.5", "2001:db8::1", "[::1]", "host:ssh", "*:*"})
        EXPECT_EQ(connectionDirection(QString::fromUtf8(local)), u"out") << local;
    EXPECT_EQ(inboundServerPorts().size(), 14);
}

NetworkConnectionStat socketRow(const QString& protocol,
                                const QString& state,
                                const QString& local,
                                const QString& remote,
                                std::optional<QString> process,
                                std::optional<QString> user,
                                std::optional<qint64> pid,
                                const QString& direction)
{
    NetworkConnectionStat s;
    s.protocolName = protocol;
    s.state = state;
    s.localAddress = local;
    s.remoteAddress = remote;
    s.processName = std::move(process);
    s.username = std::move(user);
    s.pid = pid;
    s.asnLabel = u"Unknown"_s;
    s.direction = direction;
    return s;
}

NetworkConnectionStat placed(NetworkConnectionStat s,
                             const char* label,
                             std::optional<QString> cc = {},
                             std::optional<QString> country = {},
                             std::optional<double> lat = {},
                             std::optional<double> lon = {})
{
    s.asnLabel = QString::fromUtf8(label);
    s.countryCode = std::move(cc);
    s.countryName = std::move(country);
    s.lat = lat;
    s.lon = lon;
    return s;
}

TEST(NetworkConnectionParser, CapturedTableKeepsSocketsWithAPeerWithDirectionAndOwner)
{
    const QMap<qint64, QString> owners{{25092, u"kestrovlab"_s}, {25026, u"kestrovlab"_s}, {25220, u"root"_s}};
    const QString py = u"python3"_s;
    const QString lab = u"kestrovlab"_s;
    const QList<NetworkConnectionStat> rows = parseNetworkConnections(fixture("ss-tunap.txt"), owners);
    EXPECT_EQ(
        rows,
        (QList<NetworkConnectionStat>{
            placed(socketRow(u"udp"_s, u"ESTAB"_s, u"192.0.2.2:56750"_s, u"192.0.2.1:53"_s, py, lab, 25026, u"out"_s),
                   "Public IP"),
            socketRow(u"udp"_s, u"ESTAB"_s, u"[fd00::2]:60736"_s, u"[fd00::1]:123"_s, py, lab, 25026, u"out"_s),
            // sshd's session process has a pid the process rows do not hold: no owner.
            socketRow(u"tcp"_s, u"ESTAB"_s, u"127.0.0.1:25518"_s, u"127.0.0.1:59626"_s, u"sshd"_s, std::nullopt, 25224,
                      u"out"_s),
            socketRow(u"tcp"_s, u"ESTAB"_s, u"127.0.0.1:50828"_s, u"127.0.0.1:8765"_s, py, lab, 25026, u"out"_s),
            socketRow(u"tcp"_s, u"ESTAB"_s, u"127.0.0.1:59626"_s, u"127.0.0.1:25518"_s, u"ssh"_s, u"root"_s, 25220,
                      u"out"_s),
            socketRow(u"tcp"_s, u"ESTAB"_s, u"127.0.0.1:8765"_s, u"127.0.0.1:50828"_s, py, lab, 25026, u"in"_s),
            socketRow(u"tcp"_s, u"ESTAB"_s, u"[::1]:50228"_s, u"[::1]:6006"_s, py, lab, 25026, u"out"_s),
            socketRow(u"tcp"_s, u"ESTAB"_s, u"[::1]:6006"_s, u"[::1]:50228"_s, py, lab, 25026, u"in"_s),
        }))
        << "listeners and unconnected sockets (0.0.0.0:*, *:*, [::]:*) have no row";
}

QMap<qint64, QString> handMadeOwners()
{
    return {{812, u"root"_s}, {790, u"root"_s}, {4242, u"ada"_s}, {5150, u"grace"_s},
            {6002, u"ada"_s}, {700, u"root"_s}, {7777, u"ada"_s}, {3100, u"grace"_s}};
}

TEST(NetworkConnectionParser, HandMadeRowsCoverPlacesIPv6UDPAndMissingParts)
{
    const QList<NetworkConnectionStat> rows
        = parseNetworkConnections(fixture("ss-tunap-handmade.txt"), handMadeOwners());
    const QString ip = u"10.20.0.15"_s;
    EXPECT_EQ(rows,
              (QList<NetworkConnectionStat>{
                  placed(socketRow(u"tcp"_s, u"ESTAB"_s, ip + u":22"_s, u"185.220.101.4:51234"_s, u"sshd"_s, u"root"_s,
                                   790, u"in"_s),
                         "Tor exit node", u"DE"_s, u"Germany"_s, 51.2, 10.5),
                  placed(socketRow(u"tcp"_s, u"ESTAB"_s, ip + u":22"_s, u"203.0.113.9:60122"_s, u"sshd"_s, std::nullopt,
                                   9001, u"in"_s),
                         "Public IP"),
                  placed(socketRow(u"tcp"_s, u"ESTAB"_s, ip + u":41822"_s, u"1.1.1.1:443"_s, u"python"_s, u"ada"_s,
                                   4242, u"out"_s),
                         "Cloudflare DNS", u"US"_s, u"United States"_s, 37.8, -122.4),
                  socketRow(u"tcp"_s, u"ESTAB"_s, u"[2001:db8:20::15]:8888"_s, u"[2001:db8:99::7]:50412"_s,
                            u"jupyter-lab"_s, u"grace"_s, 5150, u"in"_s),
                  // A mapped IPv4 peer is not read as IPv4 by the address table.
                  socketRow(u"tcp"_s, u"ESTAB"_s, u"[::ffff:10.20.0.15]:6006"_s, u"[::ffff:8.8.8.8]:44321"_s,
                            u"tensorboard"_s, u"ada"_s, 6002, u"in"_s),
                  placed(socketRow(u"udp"_s, u"ESTAB"_s, ip + u"%eno1:68"_s, u"10.20.0.1:67"_s, u"dhclient"_s,
                                   u"root"_s, 700, u"out"_s),
                         "Private LAN"),
                  placed(socketRow(u"tcp"_s, u"ESTAB"_s, ip + u":5432"_s, u"10.20.3.4:39112"_s, std::nullopt,
                                   std::nullopt, std::nullopt, u"in"_s),
                         "Private LAN"),
                  placed(socketRow(u"tcp"_s, u"TIME-WAIT"_s, ip + u":50512"_s, u"34.117.59.81:443"_s, std::nullopt,
                                   std::nullopt, std::nullopt, u"out"_s),
                         "Google Cloud", u"US"_s, u"United States"_s, 37.4, -122.1),
                  placed(socketRow(u"tcp"_s, u"SYN-SENT"_s, ip + u":43110"_s, u"175.45.176.1:22"_s, u"ssh"_s, u"ada"_s,
                                   7777, u"out"_s),
                         "STAR-KP", u"KP"_s, u"North Korea"_s, 39.0, 125.8),
                  socketRow(u"tcp"_s, u"ESTAB"_s, u"127.0.0.1:3000"_s, u"127.0.0.1:51000"_s, u"tmux: server"_s,
                            u"grace"_s, 3100, u"in"_s),
              }))
        << "the row of five pieces has no peer and no row";
}

TEST(NetworkConnectionParser, LongAddressesAreCutButReadWhole)
{
    // 130 characters in all, the port at the end: direction and place come from the whole texts.
    const QString local = u"[fe80::"_s + QString(116, u'a') + u"]:22"_s;
    const QString remote = u"185.220.101.4:"_s + QString(116, u'9');
    ASSERT_GT(local.size(), 120);
    const QList<NetworkConnectionStat> rows = parseNetworkConnections(u"tcp ESTAB 0 0 "_s + local + u' ' + remote, {});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].localAddress, local.first(119) + u"…"_s);
    EXPECT_EQ(rows[0].remoteAddress, remote.first(119) + u"…"_s);
    EXPECT_EQ(rows[0].direction, u"in"_s);
    EXPECT_EQ(rows[0].asnLabel, u"Tor exit node"_s);
}

TEST(NetworkConnectionParser, ReadsAtMostEightyRows)
{
    QString table;
    for (int i = 0; i < 95; ++i)
        table += u"tcp ESTAB 0 0 10.0.0.5:%1 198.51.100.7:443\n"_s.arg(40000 + i);
    const QList<NetworkConnectionStat> rows = parseNetworkConnections(table, {});
    ASSERT_EQ(rows.size(), 80);
    EXPECT_EQ(rows.last().localAddress, u"10.0.0.5:40079"_s);
}

// --- Insights and the reading ---

NetworkInterfaceStat interface(const QString& name, qint64 bytes = 0)
{
    return {name, networkInterfaceKind(name), std::nullopt, bytes, 0, 0, 0};
}

NetworkConnectionStat
socketOn(const QString& local, std::optional<QString> process = {}, std::optional<QString> user = {})
{
    return socketRow(u"tcp"_s, u"ESTAB"_s, local, u"198.51.100.7:50000"_s, std::move(process), std::move(user),
                     std::nullopt, u"out"_s);
}

QStringList idsOf(const QList<NetworkInsight>& insights)
{
    QStringList ids;
    for (const NetworkInsight& insight : insights)
        ids << insight.id;
    return ids;
}

TEST(NetworkInsights, NothingToSayIsTheSteadyInsight)
{
    EXPECT_EQ(networkInsights({interface(u"eno1"_s), interface(u"lo"_s)}, {socketOn(u"10.0.0.5:51000"_s)}),
              (QList<NetworkInsight>{{u"network-steady"_s, AlertSeverity::info, u"No unusual network signal"_s,
                                      u"No tunnel interface, exposed listener pattern, or unusual sampled connection "
                                      "pattern was detected."_s}}));
}

TEST(NetworkInsights, TunnelsAreCountedAllAndNamedFourAtMost)
{
    const QList<NetworkInsight> insights = networkInsights(
        {interface(u"tun0"_s), interface(u"tun1"_s), interface(u"tun2"_s), interface(u"wg0"_s), interface(u"wg1"_s)},
        {});
    EXPECT_EQ(insights,
              (QList<NetworkInsight>{{u"network-tunnels"_s, AlertSeverity::warning, u"Tunnel interfaces visible"_s,
                                      u"5 tunnel-like interface(s): tun0, tun1, tun2, wg0."_s}}));
}

TEST(NetworkInsights, AttributedSocketsAloneGiveOnlyTheAttributionInsight)
{
    EXPECT_EQ(networkInsights({interface(u"eno1"_s)}, {socketOn(u"10.0.0.5:51000"_s, u"python"_s, u"ada"_s)}),
              (QList<NetworkInsight>{{u"network-attribution"_s, AlertSeverity::info, u"Process attribution available"_s,
                                      u"1 connection(s) were mapped back to visible process owners."_s}}));
}

TEST(NetworkInsights, EveryInsightInItsOrderFromTheHandMadeTables)
{
    const QList<NetworkInterfaceStat> interfaces = parseNetworkInterfaces(
        fixture("proc-net-dev-handmade.txt"), parseIPBrief(fixture("ip-brief-address-handmade.txt")));
    const QList<NetworkConnectionStat> connections
        = parseNetworkConnections(fixture("ss-tunap-handmade.txt"), handMadeOwners());
    EXPECT_EQ(networkInsights(interfaces, connections),
              (QList<NetworkInsight>{
                  {u"network-tunnels"_s, AlertSeverity::warning, u"Tunnel interfaces visible"_s,
                   u"2 tunnel-like interface(s): wg0, tailscale0."_s},
                  {u"network-ssh"_s, AlertSeverity::info, u"Active SSH traffic"_s,
                   u"2 SSH-like connection(s) are visible in ss."_s},
                  {u"network-containers"_s, AlertSeverity::info, u"Container networking present"_s,
                   u"3 docker/bridge/veth interface(s) are present."_s},
                  {u"network-attribution"_s, AlertSeverity::info, u"Process attribution available"_s,
                   u"7 connection(s) were mapped back to visible process owners."_s},
              }));
}

TEST(NetworkInsights, SSHLikeMeansLocalPortTwentyTwoOrSSHDItself)
{
    EXPECT_TRUE(isSSHLike(socketOn(u"10.0.0.5:22"_s)));
    EXPECT_TRUE(isSSHLike(socketOn(u"[::]:22"_s, u"python"_s)));
    EXPECT_TRUE(isSSHLike(socketOn(u"10.0.0.5:2222"_s, u"sshd"_s)));
    EXPECT_FALSE(isSSHLike(socketOn(u"10.0.0.5:43110"_s, u"ssh"_s))) << "a client going out to port 22";
    EXPECT_FALSE(isSSHLike(socketOn(u"10.0.0.5:2222"_s, u"sshd: ada"_s)));
    EXPECT_EQ(idsOf(networkInsights({}, {socketOn(u"10.0.0.5:2222"_s, u"sshd"_s)})), QStringList{u"network-ssh"_s});
}

TEST(NetworkInsights, ReadingNamesTheBusiestInterfaceAndTheTopSignal)
{
    QList<NetworkConnectionStat> sockets;
    for (int i = 0; i < 12; ++i)
        sockets << socketOn(i < 3 ? u"10.0.0.5:22"_s : u"10.0.0.5:5%1"_s.arg(i));
    const QList<NetworkInterfaceStat> interfaces{interface(u"eno1"_s, 900), interface(u"docker0"_s, 10),
                                                 interface(u"lo"_s, 99999)};
    const QList<NetworkInsight> insights = networkInsights(interfaces, sockets);
    EXPECT_EQ(networkSummaryText(u"gpu01"_s, interfaces, sockets, insights),
              u"gpu01 network read: 2 non-loopback interfaces are visible, with eno1 carrying the largest cumulative "
              "byte count. 12 TCP/UDP connections were sampled through ss, including 3 SSH-like connection(s). No "
              "tunnel interface is visible in this sample. Top signal: Active SSH traffic."_s);
}

TEST(NetworkInsights, ReadingOfNothingAndOfTunnels)
{
    EXPECT_EQ(networkSummaryText(u"empty"_s, {interface(u"lo"_s)}, {}, {}),
              u"empty network read: 0 non-loopback interfaces are visible, with no non-loopback interface carrying "
              "the largest cumulative byte count. 0 TCP/UDP connections were sampled through ss, including 0 "
              "SSH-like connection(s). No tunnel interface is visible in this sample. Top signal: No unusual network "
              "signal."_s);
    const QList<NetworkInterfaceStat> tunnel{interface(u"wg0"_s)};
    EXPECT_TRUE(networkSummaryText(u"t"_s, tunnel, {}, networkInsights(tunnel, {}))
                    .endsWith(u"Tunnel-like interfaces are present and should be reviewed. Top signal: Tunnel "
                              "interfaces visible."_s));
}

} // namespace
