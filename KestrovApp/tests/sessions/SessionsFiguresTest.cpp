// What the "My Sessions" screen derives from a snapshot for the viewer "Ana" (written in capitals on the server
// record) over two servers whose rows, owners and sign-ins are in lower case.
#include "QtPrinting.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/sessions/figures/SessionCardFigures.h"
#include "screens/sessions/figures/SessionsFigures.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

const QDateTime t0 = QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);

ConnectionSource origin(const QString& address, const QString& name, bool current)
{
    ConnectionSource source;
    source.source = address;
    source.displayName = name;
    source.kind = ConnectionSourceKind::publicInternet;
    source.isCurrent = current;
    return source;
}

SSHAuthEvent signIn(const QString& id,
                    const QString& user,
                    std::optional<QDateTime> last,
                    const QString& type = u"success"_s,
                    const QString& address = u"198.51.100.7"_s)
{
    SSHAuthEvent event;
    event.id = id;
    event.type = type;
    event.user = user;
    event.remoteIP = address;
    event.lastSeen = last;
    return event;
}

StudentUsage row(const QString& name, qint64 logins)
{
    StudentUsage usage;
    usage.username = name;
    usage.loginCount = logins;
    return usage;
}

ProcessStat process(const QString& server, qint64 pid, const QString& owner, double cpu)
{
    ProcessStat p;
    p.serverName = server;
    p.pid = pid;
    p.owner = owner;
    p.cpuPercent = cpu;
    return p;
}

// Two servers. On node-a the viewer has 12 logins over 30 days, is current from "Home" and ran a few commands; on
// node-b 1 login over 7 days, the same address not current, and commands repeating node-a's. A row of "ana " (a
// stray space) and one of "bo" belong to others.
AppSnapshot fixture()
{
    AppSnapshot snapshot;
    snapshot.timestamp = t0;
    ServerSummary a;
    a.name = u"node-a"_s;
    a.state = ServerConnectionState::connected;
    ServerSummary b;
    b.name = u"node-b"_s;
    b.state = ServerConnectionState::offline;
    snapshot.servers = {a, b};

    StudentUsage first = row(u"ana"_s, 12);
    first.activeCommands = {u"  python train.py  "_s, u"   "_s, u"nvidia-smi"_s};
    first.recentCommands = {u"python train.py"_s, u"ls"_s, u"LS"_s};
    first.connectionSources = {origin(u"198.51.100.7"_s, u"Home"_s, true), origin(u"10.0.0.2"_s, u"Lab"_s, false)};
    StudentUsage spaced = row(u"ana "_s, 40);
    spaced.recentCommands = {u"rm -rf /tmp/x"_s};
    UsageSummary na;
    na.serverName = u"node-a"_s;
    na.days = 30;
    na.students = {row(u"bo"_s, 3), first, spaced};

    StudentUsage second = row(u"ANA"_s, 1);
    second.activeCommands = {u"ls"_s};
    second.recentCommands = {u"nvidia-smi"_s, u"htop"_s};
    second.connectionSources = {origin(u"198.51.100.7"_s, u"Home"_s, false), origin(u"10.0.0.2"_s, u"Lab"_s, false)};
    UsageSummary nb;
    nb.serverName = u"node-b"_s;
    nb.days = 7;
    nb.students = {second};
    UsageSummary nc;
    nc.serverName = u"node-c"_s;
    nc.days = 90;
    nc.students = {row(u"bo"_s, 1)};
    snapshot.usageSummaries = {nc, na, nb};

    snapshot.processes = {process(u"node-a"_s, 1, u"ana"_s, 5), process(u"node-a"_s, 2, u"bo"_s, 90),
                          process(u"node-b"_s, 3, u"Ana"_s, 50), process(u"node-b"_s, 4, u"ana "_s, 70)};

    NetworkSummary netA;
    netA.serverName = u"node-a"_s;
    netA.sshEvents = {signIn(u"e1"_s, u"ana"_s, t0.addSecs(-600)),
                      signIn(u"undated1"_s, u"ana"_s, std::nullopt),
                      signIn(u"e2"_s, u"ANA"_s, t0.addSecs(-60)),
                      signIn(u"f"_s, u"ana"_s, t0, u"failed"_s),
                      signIn(u"S"_s, u"ana"_s, t0, u"Success"_s),
                      signIn(u"bo"_s, u"bo"_s, t0),
                      signIn(u"sp"_s, u"ana "_s, t0)};
    NetworkSummary netB;
    netB.serverName = u"node-b"_s;
    // e2 again under another summary, a second event at e1's time, and a second undated one.
    netB.sshEvents = {signIn(u"e2"_s, u"ana"_s, t0.addSecs(-5)), signIn(u"e3"_s, u"ana"_s, t0.addSecs(-600)),
                      signIn(u"undated2"_s, u"ana"_s, std::nullopt)};
    snapshot.networkSummaries = {netA, netB};
    return snapshot;
}

ServerConfig record(const QString& name, const QString& user)
{
    ServerConfig server;
    server.name = name;
    server.host = name + u".lab"_s;
    server.user = user;
    return server;
}

QStringList ids(const QList<SSHAuthEvent>& events)
{
    QStringList found;
    for (const SSHAuthEvent& event : events)
        found << event.id;
    return found;
}

TEST(SessionsFigures, TheViewerIsTheTrimmedLowerCasedName)
{
    EXPECT_EQ(SessionsFigures::viewerKey(u"  Ana\n"_s), u"ana"_s);
    EXPECT_TRUE(SessionsFigures::isViewer(u"ANA"_s, u"ana"_s));
    EXPECT_FALSE(SessionsFigures::isViewer(u"ana "_s, u"ana"_s));
}

TEST(SessionsFigures, DerivesEveryListOfTheViewerOverTwoServers)
{
    const ODSessionsFigures f
        = SessionsFigures::make(fixture(), record(u"node-a"_s, u"Ana"_s), u"Ana"_s, ViewerRole::user);
    EXPECT_EQ(f.viewerKey, u"ana"_s);
    ASSERT_EQ(f.matchingStudents.size(), 2);
    EXPECT_EQ(f.loginCount, 13);
    EXPECT_EQ(f.usageWindowDays, 30);
    ASSERT_TRUE(f.currentConnection);
    EXPECT_EQ(f.currentConnection->displayName, u"Home"_s);
    // Home current on node-a and not current on node-b are two origins; Lab is one.
    QStringList sources;
    for (const ConnectionSource& s : f.sources)
        sources << s.id();
    EXPECT_EQ(sources,
              (QStringList{u"198.51.100.7-public_internet-true"_s, u"10.0.0.2-public_internet-false"_s,
                           u"198.51.100.7-public_internet-false"_s}));
    EXPECT_EQ(f.recentCommands, (QList<QString>{u"python train.py"_s, u"nvidia-smi"_s, u"ls"_s, u"LS"_s, u"htop"_s}));
    ASSERT_EQ(f.ownProcesses.size(), 2);
    EXPECT_EQ(f.ownProcesses[0].pid, 1);
    EXPECT_EQ(f.ownProcesses[1].pid, 3);
    // e2 as first met (node-a, a minute ago), then e1 and e3 at equal times in their order, then the undated two.
    EXPECT_EQ(ids(f.loginEvents), (QStringList{u"e2"_s, u"e1"_s, u"e3"_s, u"undated1"_s, u"undated2"_s}));
    EXPECT_EQ(f.loginEvents.first().lastSeen, t0.addSecs(-60));
    EXPECT_EQ(f.subtitle, u"Ana · 13 logins in 30d · connected via Home"_s);
    QStringList tiles;
    for (const ODKPITile& tile : f.tiles)
        tiles << tile.label + u'=' + tile.value;
    EXPECT_EQ(tiles, (QStringList{u"Logins=13"_s, u"Sources=3"_s, u"Processes=2"_s, u"Commands=5"_s}));
    EXPECT_EQ(f.tiles[0].unit, u"in 30d"_s) << "the login count is the usage report's over its window";
    EXPECT_EQ(f.tiles[0].color, ODColor::green);
    EXPECT_EQ(f.tiles[3].color, ODColor::purple);
}

TEST(SessionsFigures, AViewerWithoutRowsHasOnlyTheirName)
{
    const ODSessionsFigures f = SessionsFigures::make(fixture(), std::nullopt, u"carol"_s, ViewerRole::user);
    EXPECT_TRUE(f.matchingStudents.isEmpty());
    EXPECT_EQ(f.loginCount, 0);
    EXPECT_FALSE(f.usageWindowDays);
    EXPECT_FALSE(f.currentConnection);
    EXPECT_TRUE(f.recentCommands.isEmpty());
    EXPECT_TRUE(f.loginEvents.isEmpty());
    EXPECT_EQ(f.subtitle, u"carol"_s);
}

struct SubtitleCase {
    qint64 logins;
    std::optional<qint64> days;
    bool connected;
    QString expected;
};

class SessionsSubtitle : public ::testing::TestWithParam<SubtitleCase> { };

TEST_P(SessionsSubtitle, Reads)
{
    const SubtitleCase& c = GetParam();
    const std::optional<ConnectionSource> connection
        = c.connected ? std::optional(origin(u"x"_s, u"Home"_s, true)) : std::nullopt;
    EXPECT_EQ(SessionsFigures::subtitleText(u"Ana"_s, c.logins, c.days, connection), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SessionsSubtitle,
                         ::testing::Values(SubtitleCase{0, 30, false, u"Ana"_s},
                                           SubtitleCase{0, 30, true, u"Ana · connected via Home"_s},
                                           SubtitleCase{1, 7, false, u"Ana · 1 login in 7d"_s},
                                           SubtitleCase{12, 30, true,
                                                        u"Ana · 12 logins in 30d · connected via Home"_s}));

TEST(SessionsFigures, OriginSignInsMatchTheAddressIgnoringCaseNewestFirst)
{
    QList<SSHAuthEvent> events{signIn(u"old"_s, u"ana"_s, t0.addSecs(-100), u"success"_s, u"FE80::1"_s),
                               signIn(u"other"_s, u"ana"_s, t0, u"success"_s, u"fe80::2"_s),
                               signIn(u"new"_s, u"ana"_s, t0, u"success"_s, u"fe80::1"_s)};
    EXPECT_EQ(ids(SessionsFigures::loginEvents(events, origin(u"fe80::1"_s, u"v6"_s, false))),
              (QStringList{u"new"_s, u"old"_s}));
}

// Three samples: another account's success counts, a failed one does not, the address matches ignoring case.
TEST(SessionsFigures, TheThreatTrendTakesEachSamplesFirstSuccessFromTheAddress)
{
    const auto sample = [](QList<SSHAuthEvent> events) {
        AppSnapshot s;
        NetworkSummary empty;
        NetworkSummary n;
        n.sshEvents = std::move(events);
        s.networkSummaries = {empty, n};
        return s;
    };
    SSHAuthEvent bo = signIn(u"1"_s, u"bo"_s, t0, u"success"_s, u"203.0.113.5"_s);
    bo.threatScore = 0.4;
    SSHAuthEvent failed = signIn(u"2"_s, u"ana"_s, t0, u"failed"_s, u"203.0.113.5"_s);
    failed.threatScore = 0.9;
    SSHAuthEvent upper = signIn(u"3"_s, u"ana"_s, t0, u"success"_s, u"203.0.113.5"_s);
    upper.threatScore = 0.1;
    SSHAuthEvent later = upper;
    later.threatScore = 0.7;
    const QList<AppSnapshot> history{sample({bo}), sample({failed}), sample({upper, later})};
    EXPECT_EQ(SessionsFigures::threatTrend(history, origin(u"203.0.113.5"_s, u"x"_s, false)),
              (QList<double>{0.4, 0.1}));
    EXPECT_TRUE(SessionsFigures::threatTrend(history, origin(u"192.0.2.1"_s, u"x"_s, false)).isEmpty());
}

TEST(SessionsFigures, TheSelectedSourceIsFoundByIdentityWhileListed)
{
    const QList<ConnectionSource> sources{origin(u"a"_s, u"A"_s, true), origin(u"b"_s, u"B"_s, false)};
    EXPECT_FALSE(SessionsFigures::selectedSource(sources, std::nullopt));
    EXPECT_EQ(SessionsFigures::selectedSource(sources, sources[1].id())->displayName, u"B"_s);
    EXPECT_FALSE(SessionsFigures::selectedSource(sources, origin(u"a"_s, u"A"_s, false).id()));
}

struct ActiveCase {
    const char* name;
    std::optional<ServerConfig> record;
    QString state;
    QColor color;
    bool breathing;
    QString server;
};

class SessionsActiveSession : public ::testing::TestWithParam<ActiveCase> { };

TEST_P(SessionsActiveSession, ReadsTheStateOfTheRecordsSummary)
{
    const ActiveCase& c = GetParam();
    const ODActiveSessionFigures f
        = SessionsFigures::activeSession(c.record, fixture().servers, u"Ana"_s, ViewerRole::admin, std::nullopt);
    EXPECT_EQ(f.stateText, c.state);
    EXPECT_EQ(f.stateColor, c.color);
    EXPECT_EQ(f.breathing, c.breathing);
    EXPECT_EQ(f.server, c.server);
    EXPECT_EQ(f.role, u"admin"_s);
    EXPECT_EQ(f.user, u"Ana"_s);
    EXPECT_FALSE(f.origin);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SessionsActiveSession,
                         ::testing::Values(ActiveCase{"connected", record(u"node-a"_s, u"ana"_s), u"connected"_s,
                                                      ODColor::green, true, u"node-a (node-a.lab)"_s},
                                           ActiveCase{"offline", record(u"node-b"_s, u"ana"_s), u"offline"_s,
                                                      ODColor::red, false, u"node-b (node-b.lab)"_s},
                                           ActiveCase{"caseDiffers", record(u"NODE-A"_s, u"ana"_s), u"unknown"_s,
                                                      ODColor::textDim, false, u"NODE-A (NODE-A.lab)"_s},
                                           ActiveCase{"noRecord", std::nullopt, u"unknown"_s, ODColor::textDim, false,
                                                      u"no server selected"_s}),
                         [](const auto& info) { return info.param.name; });

TEST(SessionCardFigures, ServerStatesHaveTheirTextsAndColours)
{
    using enum ServerConnectionState;
    EXPECT_EQ(SessionCardFigures::serverState(degraded),
              (SessionCardFigures::ServerState{u"degraded"_s, ODColor::amber, false}));
    EXPECT_EQ(SessionCardFigures::serverState(demo),
              (SessionCardFigures::ServerState{u"demo"_s, ODColor::amber, false}));
}

struct SummaryCase {
    std::optional<QString> name;
    std::optional<QString> flag;
    std::optional<QString> code;
    QString expected;
};

class SessionsConnectionSummary : public ::testing::TestWithParam<SummaryCase> { };

TEST_P(SessionsConnectionSummary, Reads)
{
    ConnectionSource source = origin(u"x"_s, u"X"_s, true);
    source.kind = ConnectionSourceKind::vpnLikely;
    source.countryName = GetParam().name;
    source.countryFlag = GetParam().flag;
    source.countryCode = GetParam().code;
    EXPECT_EQ(SessionCardFigures::connectionSummary(source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SessionsConnectionSummary,
                         ::testing::Values(SummaryCase{u"Germany"_s, u"🇩🇪"_s, u"DE"_s, u"VPN likely · 🇩🇪 Germany"_s},
                                           SummaryCase{u"Germany"_s, std::nullopt, u"DE"_s, u"VPN likely · Germany"_s},
                                           SummaryCase{std::nullopt, u"🇩🇪"_s, u"DE"_s, u"VPN likely"_s},
                                           SummaryCase{std::nullopt, std::nullopt, std::nullopt, u"VPN likely"_s}));

TEST(SessionCardFigures, ThreatColoursHaveInclusiveBounds)
{
    EXPECT_EQ(SessionCardFigures::threatColor(0.5), ODColor::red);
    EXPECT_EQ(SessionCardFigures::threatColor(0.4999), ODColor::amber);
    EXPECT_EQ(SessionCardFigures::threatColor(0.25), ODColor::amber);
    EXPECT_EQ(SessionCardFigures::threatColor(0.2499), ODColor::green);
}

TEST(SessionCardFigures, SignInTextsFallBackToDashes)
{
    SSHAuthEvent event;
    EXPECT_EQ(SessionCardFigures::timestampText(event), u"—"_s);
    EXPECT_EQ(SessionCardFigures::countryColumn(event), u"—"_s);
    event.firstSeen = t0;
    EXPECT_EQ(SessionCardFigures::timestampText(event), ODFmt::dayClock(t0));
    event.lastSeen = t0.addSecs(3600);
    EXPECT_EQ(SessionCardFigures::timestampText(event), ODFmt::dayClock(t0.addSecs(3600)));
    event.countryCode = u"NL"_s;
    EXPECT_EQ(SessionCardFigures::countryColumn(event), u"NL"_s);
    event.countryName = u"Netherlands"_s;
    EXPECT_EQ(SessionCardFigures::countryColumn(event), u"Netherlands"_s);
    EXPECT_EQ(SessionCardFigures::loginEyebrow(0), u"LOGIN HISTORY"_s);
    EXPECT_EQ(SessionCardFigures::loginEyebrow(40), u"LOGIN HISTORY · last(40)"_s);
}

TEST(SessionCardFigures, AnOriginRowShowsItsNetworkHintAndPlace)
{
    ConnectionSource source = origin(u"x"_s, u"Café <b>wifi</b>"_s, false);
    source.networkLabel = QString();
    source.vpnProbability = 0.5;
    source.countryCode = u"FR"_s;
    SessionCardFigures::SourceRow row = SessionCardFigures::sourceRow(source);
    EXPECT_EQ(row.kind, u"Public"_s);
    EXPECT_FALSE(row.network);
    EXPECT_TRUE(row.vpnHint);
    EXPECT_EQ(row.place, u"FR"_s);
    EXPECT_EQ(row.help, u"Open Café <b>wifi</b> detail"_s);
    source.networkLabel = u"Orange"_s;
    source.countryFlag = u"🇫🇷"_s;
    source.vpnProbability = 0.4999;
    row = SessionCardFigures::sourceRow(source);
    EXPECT_EQ(row.network, u"· Orange"_s);
    EXPECT_FALSE(row.vpnHint);
    EXPECT_EQ(row.place, u"🇫🇷"_s);
}

TEST(SessionCardFigures, ProcessesSortByCPUStablyAndTitleFallsBackToTheCommand)
{
    QList<ProcessStat> processes{process(u"a"_s, 1, u"ana"_s, 10), process(u"a"_s, 2, u"ana"_s, 50),
                                 process(u"a"_s, 3, u"ana"_s, 10), process(u"a"_s, 4, u"ana"_s, 50)};
    QList<qint64> pids;
    for (const ProcessStat& p : SessionCardFigures::sortedProcesses(processes))
        pids << p.pid;
    EXPECT_EQ(pids, (QList<qint64>{2, 4, 1, 3}));

    ProcessStat p = processes[0];
    p.command = u"python train.py"_s;
    p.executable = u" \t python3\t "_s;
    EXPECT_EQ(SessionCardFigures::processTitle(p), u"python3"_s);
    p.executable = u"\tpy\n"_s;
    EXPECT_EQ(SessionCardFigures::processTitle(p), u"py\n"_s);
    p.executable = u"  \t "_s;
    EXPECT_EQ(SessionCardFigures::processTitle(p), u"python train.py"_s);
    p.cpuPercent = 12.5;
    p.memoryPercent = 0;
    EXPECT_EQ(SessionCardFigures::cpuText(p), u"cpu 13%"_s);
    EXPECT_EQ(SessionCardFigures::memText(p), u"mem 0%"_s);
}

TEST(SessionCardFigures, CommandsShowTheFirstThirtyAndCountTheRest)
{
    QList<QString> commands;
    for (int i = 0; i < 31; ++i)
        commands << QString::number(i);
    EXPECT_EQ(SessionCardFigures::shownCommands(commands, 30).size(), 30);
    EXPECT_EQ(SessionCardFigures::moreText(31, 30), u"+1 more"_s);
    EXPECT_FALSE(SessionCardFigures::moreText(30, 30));
    EXPECT_EQ(SessionCardFigures::shownCommands(commands.first(3), 30).size(), 3);
}

} // namespace
} // namespace kestrov
