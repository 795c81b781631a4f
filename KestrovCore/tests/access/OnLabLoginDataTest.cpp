// Login data against the lab's server over its real sshd: the access script reading a root-only log
// file with and without sudo, the lookup of the public address against a loopback stand-in of the
// echo service, and the retention store writing day files in the system folder (through sudo), in the
// home folder of an account without sudo, or nowhere; with hostile user names and log lines.
#include "support/LabAddressEcho.h"
#include "support/LabShell.h"

#include "access/LoginRetention.h"
#include "access/SSHAccessCollector.h"
#include "access/SSHAuthLogParser.h"
#include "collection/TelemetryCommand.h"
#include "text/RandomToken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QString systemParent = u"/var/lib/oriv-danth"_s;
const QString systemFolder = u"/var/lib/oriv-danth/traffic"_s;

// A passwd entry's home folder.
QString homeOf(const QString& user)
{
    const passwd* entry = ::getpwnam(user.toUtf8().constData());
    return entry ? QString::fromUtf8(entry->pw_dir) : QString();
}

bool makeRootOnly(const QString& path)
{
    return ::chown(QFile::encodeName(path).constData(), 0, 0) == 0
        && ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

QString utcDay(const QDateTime& time)
{
    return time.toUTC().date().toString(Qt::ISODate);
}

class OnLabLoginData : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (::geteuid() != 0)
            GTEST_SKIP() << "test lab not available: root-owned log files and folders need a root lab";
        KESTROV_LAB_VALUE_OR_SKIP(sudoUser, "KESTROV_LAB_NOPASSWD_USER");
        KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
        KESTROV_LAB_VALUE_OR_SKIP(sshdLog, "KESTROV_LAB_SSHD_LOG");
        m_sudoServer = m_server;
        m_sudoServer.user = sudoUser;
        m_sudoServer.sudoEnabled = true;
        m_otherServer = m_server;
        m_otherServer.user = otherUser;
        m_sshdLog = sshdLog;
        m_settings.publicAddressEndpoint = u"http://127.0.0.1:9/ip"_s; // nothing listens there
        m_settings.authLogPaths = {folder() + u"/auth.log"_s, folder() + u"/secure"_s};
    }

    CollectionContext context() const
    {
        CollectionContext c{m_runner, {}, m_passwords, &m_cache};
        c.sshAccess = m_settings;
        c.retentionMemory = &m_memory;
        return c;
    }

    SSHAccessResult access(const ServerConfig& server) const
    {
        return waitForResult(collectSSHAuthAndServerIP(context(), server));
    }

    std::optional<RetentionStats> persist(const QList<SSHAuthEvent>& events, const ServerConfig& server) const
    {
        return waitForResult(persistRetention(context(), events, u"DE"_s, server));
    }

    // A syslog time stamp `secondsAgo` before now, as rsyslog's traditional format writes it.
    static QString syslogStamp(const QDateTime& time)
    {
        const QDateTime utc = time.toUTC();
        return QLocale::c().toString(utc, u"MMM"_s) + u' ' + u"%1"_s.arg(utc.date().day(), 2)
            + QLocale::c().toString(utc, u" HH:mm:ss"_s);
    }

    // sshd lines of every kind, the hostile ones naming files in the test's folder, and a line of
    // another program that the script must pass over.
    QString fixtureLog() const
    {
        const QString t = syslogStamp(m_t0);
        const QString later = syslogStamp(m_t0.addSecs(300));
        const QString iso = m_t0.addSecs(420).toString(Qt::ISODate).chopped(1) + u".250+00:00"_s;
        const QString pwned = folder() + u"/pwned"_s;
        return t + u" lab sshd[100]: Failed password for root from 198.51.100.9 port 40022 ssh2\n"_s + later
            + u" lab sshd[101]: Failed password for invalid user admin from 198.51.100.9 port 40023 ssh2\n"_s + t
            + u" lab sshd[102]: Invalid user admin from 198.51.100.9 port 40023\n"_s + iso
            + u" lab sshd[103]: Accepted publickey for alice from 192.0.2.10 port 22 ssh2\n"_s + t
            + u" lab sshd[104]: Connection closed by authenticating user root 203.0.113.5 port 41000 [preauth]\n"_s + t
            + u" lab sshd[105]: Did not receive identification string from 185.220.101.4 port 5555\n"_s + t
            + u" lab cron[1]: Failed password for root from 198.51.100.77 port 1 ssh2\n"_s + t
            + u" lab sshd[106]: Invalid user $(touch${IFS}"_s + pwned + u"1) from 198.51.100.20 port 1\n"_s + t
            + u" lab sshd[106]: Invalid user `touch${IFS}"_s + pwned + u"2` from 198.51.100.21 port 1\n"_s + t
            + u" lab sshd[106]: Invalid user it's'\\''x\";touch${IFS}"_s + pwned + u"3 from 198.51.100.22 port 1\n"_s
            + t + u" lab sshd[106]: Invalid user back\\slash\\\" from 198.51.100.23 port 1 'q' \"dq\" $HOME %s \\n\n"_s;
    }

    // The lab's own sshd lines (the logins of this test among them) as a syslog would write them.
    QString realSSHDLines() const
    {
        QString lines;
        const QString t = syslogStamp(m_t0);
        const QStringList all = QString::fromUtf8(test::readAll(m_sshdLog)).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : all.mid(std::max<qsizetype>(0, all.size() - 200)))
            lines += t + u" kestrov-lab sshd[2000]: "_s + line + u'\n';
        return lines;
    }

    // Writes the root-only log file that the settings name first.
    void placeRootOnlyLog(const QString& text)
    {
        const QString path = m_settings.authLogPaths[0];
        ASSERT_TRUE(test::writeFile(path, text.toUtf8()));
        ASSERT_TRUE(makeRootOnly(path));
    }

    static std::optional<SSHAuthEvent> find(const QList<SSHAuthEvent>& events, const QString& id)
    {
        for (const SSHAuthEvent& event : events) {
            if (event.id == id)
                return event;
        }
        return std::nullopt;
    }

    ServerConfig m_sudoServer;
    ServerConfig m_otherServer;
    QString m_sshdLog;
    SSHAccessSettings m_settings;
    KeychainPasswordStore m_passwords{std::make_shared<InMemorySecretStore>()};
    mutable PublicIPCache m_cache;
    mutable RetentionAppendMemory m_memory;
    const QDateTime m_t0 = QDateTime::currentDateTimeUtc().addDays(-1).addSecs(-600);
};

TEST_F(OnLabLoginData, RootOnlyLogIsDeniedWithoutSudoAndTheAddressComesFromTheEcho)
{
    placeRootOnlyLog(fixtureLog());
    kestrov::test::LabAddressEcho echo;
    ASSERT_TRUE(echo.isRunning()) << "python3 for the echo stand-in";
    m_settings.publicAddressEndpoint = echo.endpoint();

    const SSHAccessResult result = access(m_server);

    EXPECT_EQ(result.status, u"denied");
    EXPECT_TRUE(result.events.isEmpty());
    EXPECT_EQ(result.rawLog.trimmed(), QString());
    EXPECT_EQ(result.serverIP, u"203.0.113.77");
    EXPECT_EQ(echo.requests(), 1);
    EXPECT_EQ(m_cache.fresh(m_server.id), u"203.0.113.77");
}

TEST_F(OnLabLoginData, SudoReadsTheRootOnlyLogIntoTimedEventsAndLooksTheAddressUpOnce)
{
    const QString fixture = fixtureLog();
    placeRootOnlyLog(realSSHDLines() + fixture);
    const QString sshdLines = QString(fixture).remove(QRegularExpression(u".*cron\\[1\\].*\n"_s));
    kestrov::test::LabAddressEcho echo;
    ASSERT_TRUE(echo.isRunning()) << "python3 for the echo stand-in";
    m_settings.publicAddressEndpoint = echo.endpoint();

    const SSHAccessResult result = access(m_sudoServer);

    // The lab has journalctl but no journal: the script falls back to the file.
    ASSERT_EQ(result.status, u"ok") << result.rawLog.toStdString();
    EXPECT_TRUE(result.rawLog.endsWith(sshdLines)) << result.rawLog.toStdString();
    EXPECT_FALSE(result.rawLog.contains(u"cron[1]"_s));
    EXPECT_EQ(result.serverIP, u"203.0.113.77");

    const QDateTime t0 = m_t0.addMSecs(-m_t0.time().msec());
    const auto failed = find(result.events, u"failed-198.51.100.9"_s);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->attemptCount, 2);
    EXPECT_EQ(failed->user, u"admin");
    EXPECT_EQ(failed->port, 40023);
    EXPECT_EQ(failed->firstSeen, t0);
    EXPECT_EQ(failed->lastSeen, t0.addSecs(300));
    EXPECT_EQ(failed->asnLabel, u"Public IP");
    const auto accepted = find(result.events, u"success-192.0.2.10"_s);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->firstSeen, t0.addSecs(420).addMSecs(250));
    EXPECT_EQ(accepted->threatScore, 0.0);
    const auto dropped = find(result.events, u"probe-203.0.113.5"_s);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->user, u"—");
    EXPECT_EQ(dropped->port, 41000);
    const auto tor = find(result.events, u"probe-185.220.101.4"_s);
    ASSERT_TRUE(tor);
    EXPECT_EQ(tor->asnLabel, u"Tor exit node");
    EXPECT_EQ(tor->countryCode, u"DE");
    EXPECT_FALSE(find(result.events, u"failed-198.51.100.77"_s)) << "another program's line";
    const auto hostile = find(result.events, u"invalid_user-198.51.100.20"_s);
    ASSERT_TRUE(hostile);
    EXPECT_EQ(hostile->user, u"$(touch${IFS}"_s + folder() + u"/pwned1)"_s);
    // The lab's own sshd logged this test's key logins.
    const auto own = find(result.events, u"success-127.0.0.1"_s);
    ASSERT_TRUE(own) << "no real login line in " << m_sshdLog.toStdString();
    EXPECT_EQ(own->asnLabel, u"Unknown");

    // Within 900 s the address comes from the cache; the echo is not asked again.
    const SSHAccessResult again = access(m_sudoServer);
    EXPECT_EQ(again.serverIP, u"203.0.113.77");
    EXPECT_EQ(again.events, result.events);
    EXPECT_EQ(echo.requests(), 1);

    // An answer that is no address is neither kept nor reported.
    echo.answer("<html><body>502 Bad Gateway</body></html>\n");
    ServerConfig fresh = m_sudoServer;
    fresh.id = QUuid::createUuid();
    EXPECT_EQ(access(fresh).serverIP, std::nullopt);
    EXPECT_EQ(echo.requests(), 2);
    EXPECT_EQ(m_cache.fresh(fresh.id), std::nullopt);
    // Nor is it asked again within 900 s.
    EXPECT_EQ(access(fresh).serverIP, std::nullopt);
    EXPECT_EQ(echo.requests(), 2);
    EXPECT_EQ(payloadTraces(), QString());
}

TEST_F(OnLabLoginData, AStalledEchoServiceCostsNeitherTheEventsNorTheTimeOut)
{
    const QString path = m_settings.authLogPaths[0];
    ASSERT_TRUE(test::writeFile(path, fixtureLog().toUtf8()));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    kestrov::test::LabAddressEcho echo;
    ASSERT_TRUE(echo.isRunning()) << "python3 for the echo stand-in";
    echo.delay(30);
    m_settings.publicAddressEndpoint = echo.endpoint();

    const SSHAccessResult result = access(m_server);

    EXPECT_EQ(result.status, u"ok");
    EXPECT_TRUE(find(result.events, u"failed-198.51.100.9"_s));
    EXPECT_EQ(result.serverIP, std::nullopt);
    // curl gives up after 2 s, then wget (where installed) asks once more and gives up too.
    const qsizetype asked = echo.requests();
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, 2);
    // The unanswered ask counts: the next pass within 900 s does not ask.
    EXPECT_EQ(access(m_server).status, u"ok");
    EXPECT_EQ(echo.requests(), asked);
}

// A password login that fails under `name`, made with the system's ssh client and a wrong password
// from an askpass script; false when the client could not run.
bool failPasswordLogin(const ServerConfig& server, const QString& name)
{
    QTemporaryDir dir;
    const QString askpass = dir.filePath(u"askpass"_s);
    if (!dir.isValid() || !test::writeFile(askpass, "#!/bin/sh\necho wrong\n")
        || !QFile::setPermissions(askpass, QFile::ReadOwner | QFile::ExeOwner))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SSH_ASKPASS"_s, askpass);
    environment.insert(u"SSH_ASKPASS_REQUIRE"_s, u"force"_s);
    environment.insert(u"DISPLAY"_s, u":0"_s);
    QProcess ssh;
    ssh.setProcessEnvironment(environment);
    ssh.setStandardInputFile(QProcess::nullDevice());
    ssh.start(u"ssh"_s,
              {u"-F"_s, u"/dev/null"_s, u"-o"_s,
               u"UserKnownHostsFile="_s + qEnvironmentVariable("KESTROV_LAB_SSH_KNOWN_HOSTS"), u"-o"_s,
               u"PreferredAuthentications=password"_s, u"-o"_s, u"NumberOfPasswordPrompts=1"_s, u"-p"_s,
               QString::number(server.port), u"-l"_s, name, server.host, u"true"_s});
    return ssh.waitForFinished(60000) && ssh.exitStatus() == QProcess::NormalExit;
}

// The lab's sshd writes what a client chose as its user name before the peer's address: a name
// that spells out another address must not move the event there.
TEST_F(OnLabLoginData, ARealSSHDLineKeepsThePeerWhenTheUserNameSpellsAnotherAddress)
{
    const QString marker = u"k"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString name = marker + u" from 10.0.0.9 port 1 ssh2"_s;
    ASSERT_TRUE(failPasswordLogin(m_server, name));

    QList<SSHAuthEvent> events;
    const bool logged = eventually(
        [&] {
            QString lines;
            for (const QString& line : QString::fromUtf8(test::readAll(m_sshdLog)).split(u'\n')) {
                if (line.contains(marker))
                    lines += syslogStamp(m_t0) + u" kestrov-lab sshd[2000]: "_s + line + u'\n';
            }
            events = parseSSHAuthLog(lines, QDateTime::currentDateTimeUtc());
            return events.size() >= 2;
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(logged) << "no failed login of " << name.toStdString() << " in " << m_sshdLog.toStdString();

    QStringList ids;
    for (const SSHAuthEvent& event : events) {
        ids << event.id;
        EXPECT_EQ(event.user, name) << event.id.toStdString();
        EXPECT_TRUE(event.rawLine.contains(u" from 127.0.0.1 port "_s)) << event.rawLine.toStdString();
    }
    ids.sort();
    EXPECT_EQ(ids, (QStringList{u"failed-127.0.0.1"_s, u"invalid_user-127.0.0.1"_s}));
}

// The notable events of the fixture plus 150 failures whose raw lines fill 1 KiB with quotes and
// shell syntax: more than 64 KiB of payload, so the append goes out in several scripts.
class OnLabLoginRetention : public OnLabLoginData {
protected:
    QList<SSHAuthEvent> hostileEvents() const
    {
        QList<SSHAuthEvent> events = parseSSHAuthLog(fixtureLog(), QDateTime::currentDateTimeUtc());
        const QString pwned = folder() + u"/pwned"_s;
        for (int i = 0; i < 150; ++i) {
            SSHAuthEvent e;
            e.type = u"failed"_s;
            e.remoteIP = u"198.18.%1.%2"_s.arg(i / 100).arg(i % 100);
            e.id = e.type + u'-' + e.remoteIP;
            e.user = u"r'oot$(touch${IFS}"_s + pwned + u"4)"_s;
            e.port = 22;
            e.threatScore = 0.55;
            e.attemptCount = 1;
            e.firstSeen = QDateTime(QDate(2026, 3, 1), QTime(8, 15, 30), Qt::UTC);
            e.rawLine
                = (u"Failed password for '\\'' `touch "_s + pwned + u"5` \"$(touch "_s + pwned + u"6)\" \\\\ %s\n"_s)
                      .repeated(20);
            events << e;
        }
        return events;
    }

    // The JSON lines the store should hold for `events` (routine logins of the home country left out).
    static QStringList expectedLines(const QList<SSHAuthEvent>& events)
    {
        QStringList lines;
        for (const SSHAuthEvent& event : events) {
            if (isNotableLoginEvent(event, u"DE"_s))
                lines << retentionLine(event).value();
        }
        return lines;
    }
};

TEST_F(OnLabLoginRetention, SystemFolderKeepsEachEventOnceInPrivateDayFilesAndEvictsOverTheCap)
{
    // The parent is shared with the run recorder's folder, which other tests fill meanwhile: only an
    // empty parent goes.
    QDir(systemFolder).removeRecursively();
    QDir().rmdir(systemParent);
    const bool scriptMakesTheParent = !QFileInfo::exists(systemParent);
    const auto cleanUp = qScopeGuard([&] {
        QDir(systemFolder).removeRecursively();
        QDir().rmdir(systemParent);
    });
    QList<SSHAuthEvent> events = hostileEvents();
    const QStringList lines = expectedLines(events);
    const QString today = utcDay(QDateTime::currentDateTimeUtc());
    const QString dayFile = systemFolder + u'/' + today + u".ndjson"_s;

    const std::optional<RetentionStats> first = persist(events, m_sudoServer);

    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, systemFolder);
    EXPECT_EQ(first->appendedThisCycle, lines.size());
    EXPECT_EQ(first->dayFileCount, 1);
    EXPECT_EQ(first->newestDay, today);
    EXPECT_EQ(first->capBytes, defaultRetentionCapBytes);
    EXPECT_EQ(QString::fromUtf8(test::readAll(dayFile)), lines.join(u'\n') + u'\n');
    EXPECT_EQ(kestrov::test::modeOf(dayFile), 0600);
    EXPECT_EQ(kestrov::test::modeOf(systemFolder), 0700);
    if (scriptMakesTheParent) {
        EXPECT_EQ(kestrov::test::modeOf(systemParent), 0755) << "the shared parent stays open to others";
    }
    EXPECT_EQ(payloadTraces(), QString()) << "no part of a user name or raw line ran";

    // The next passes re-read the same log: nothing is appended twice, a changed event once more.
    EXPECT_EQ(persist(events, m_sudoServer).value().appendedThisCycle, 0);
    events[0].attemptCount += 1;
    EXPECT_EQ(persist(events, m_sudoServer).value().appendedThisCycle, 1);
    EXPECT_EQ(QString::fromUtf8(test::readAll(dayFile)),
              lines.join(u'\n') + u'\n' + retentionLine(events[0]).value() + u'\n');

    // Two old days; the cap leaves room for all but the older one.
    const qint64 size = persist(events, m_sudoServer).value().sizeBytes;
    ASSERT_TRUE(test::writeFile(systemFolder + u"/2000-01-01.ndjson"_s, QByteArray(100 * 1024, 'x')));
    ASSERT_TRUE(test::writeFile(systemFolder + u"/2000-01-02.ndjson"_s, "{}\n"));
    m_settings.retentionCapBytes = size + 60 * 1024;
    const std::optional<RetentionStats> trimmed = persist(events, m_sudoServer);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->lastEvictedDay, u"2000-01-01");
    EXPECT_EQ(trimmed->oldestDay, u"2000-01-02");
    EXPECT_EQ(trimmed->newestDay, today);
    EXPECT_EQ(trimmed->dayFileCount, 2);
    EXPECT_LE(trimmed->sizeBytes, m_settings.retentionCapBytes);
    EXPECT_EQ(trimmed->capBytes, m_settings.retentionCapBytes);

    // Over a cap no folder can meet, every day goes, today's last.
    m_settings.retentionCapBytes = 1;
    const std::optional<RetentionStats> emptied = persist(events, m_sudoServer);
    ASSERT_TRUE(emptied);
    EXPECT_EQ(emptied->lastEvictedDay, today);
    EXPECT_EQ(emptied->dayFileCount, 0);
    EXPECT_EQ(emptied->oldestDay, std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(dayFile));
}

// The longest chunk the budget allows, through sudo and both time limits: its payload reaches root's
// login shell whole on its standard input.
TEST_F(OnLabLoginRetention, TheLongestChunkReachesRootsShellWhole)
{
    // Small lines, so that one chunk fills its budget to within one of them.
    QList<RetentionLine> lines;
    for (int i = 0; i < 200; ++i) {
        SSHAuthEvent e;
        e.type = u"failed"_s;
        e.remoteIP = u"198.18.%1.%2"_s.arg(i / 100).arg(i % 100);
        e.id = e.type + u'-' + e.remoteIP;
        e.rawLine = QString(100 + i % 50, u'\'').repeated(5);
        lines.append({e.id, retentionLine(e).value()});
    }
    const QString mark = RandomToken::make();
    QList<RetentionLine> chunk;
    for (const QList<RetentionLine>& candidate : retentionChunks(lines)) {
        if (retentionInput(candidate, mark).size() > retentionInput(chunk, mark).size())
            chunk = candidate;
    }
    const QString input = retentionInput(chunk, mark);
    ASSERT_GT(input.toUtf8().size(), 62 * 1024);
    // The script's reading lines, then who runs it and the payload printed back.
    const QString script = retentionScript(defaultRetentionCapBytes, mark);
    const qsizetype from = script.indexOf(u"\nwhile IFS= read -r LINE"_s) + 1;
    const qsizetype to = script.indexOf(u"\nif [ -n \"$PAYLOAD\" ]"_s);
    const QString echo = script.sliced(from, to - from) + u"\nid -un; printf '%s' \"$PAYLOAD\""_s;

    const CommandOutput output = waitForResult(runTelemetryCommand(context(), echo, m_sudoServer, 30, input));

    ASSERT_TRUE(output) << description(output.error()).toStdString();
    QStringList expected;
    for (const RetentionLine& line : chunk)
        expected << line.json;
    EXPECT_EQ(*output, u"root\n"_s + expected.join(u'\n'));
}

TEST_F(OnLabLoginRetention, AnotherAccountsViewOfTheProcessListHoldsNoLoginRecord)
{
    const QString home = homeOf(m_server.user);
    ASSERT_FALSE(home.isEmpty());
    const QString parent = home + u"/.oriv-danth"_s;
    const bool parentExisted = QFileInfo::exists(parent);
    const auto cleanUp
        = qScopeGuard([&] { QDir(parentExisted ? parent + u"/traffic"_s : parent).removeRecursively(); });
    const QString name = u"kestrovrecord"_s + QUuid::createUuid().toString(QUuid::Id128);
    // "[o]" keeps grep from finding its own command line.
    const QString pattern = QString(name).replace(u"record"_s, u"rec[o]rd"_s);
    const NeighbourProcess watcher
        = startNeighbourProcess(m_otherServer,
                                u"nohup sh -c 'while [ ! -e stop ]; do ps -eww -o args= | grep "_s + pattern
                                    + u" >> seen; done; touch done' >/dev/null 2>&1 </dev/null & p=$!"_s);
    ASSERT_GT(watcher.pid, 1);

    QList<SSHAuthEvent> events = parseSSHAuthLog(fixtureLog(), QDateTime::currentDateTimeUtc());
    for (SSHAuthEvent& event : events)
        event.user = name;
    for (int round = 0; round < 12; ++round) {
        for (SSHAuthEvent& event : events)
            event.attemptCount += 1;
        const std::optional<RetentionStats> stats = persist(events, m_server);
        ASSERT_TRUE(stats);
        ASSERT_GT(stats->appendedThisCycle, 0);
    }

    ASSERT_TRUE(test::writeFile(watcher.folder + u"/stop"_s, ""));
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(watcher.folder + u"/done"_s); }, std::chrono::seconds(20)));
    EXPECT_EQ(QString::fromUtf8(test::readAll(watcher.folder + u"/seen"_s)), QString())
        << "login records showed in the process list";
}

TEST_F(OnLabLoginRetention, HomeFolderWithoutSudoAndDeniedWhenNeitherFolderCanBeWritten)
{
    const QString home = homeOf(m_otherServer.user);
    ASSERT_FALSE(home.isEmpty());
    const QString parent = home + u"/.oriv-danth"_s;
    const QString folder = parent + u"/traffic"_s;
    const bool parentExisted = QFileInfo::exists(parent);
    QDir(folder).removeRecursively();
    const auto cleanUp = qScopeGuard([&] { QDir(parentExisted ? folder : parent).removeRecursively(); });
    const QList<SSHAuthEvent> events = parseSSHAuthLog(fixtureLog(), QDateTime::currentDateTimeUtc());
    const QStringList lines = expectedLines(events);
    const QString dayFile = folder + u'/' + utcDay(QDateTime::currentDateTimeUtc()) + u".ndjson"_s;

    const std::optional<RetentionStats> stats = persist(events, m_otherServer);

    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->path, folder);
    EXPECT_EQ(stats->appendedThisCycle, lines.size());
    EXPECT_EQ(QString::fromUtf8(test::readAll(dayFile)), lines.join(u'\n') + u'\n');
    EXPECT_EQ(kestrov::test::modeOf(dayFile), 0600);
    EXPECT_EQ(kestrov::test::modeOf(folder), 0700);
    EXPECT_EQ(QFileInfo(dayFile).owner(), m_otherServer.user);
    EXPECT_EQ(payloadTraces(), QString());

    // The home folder's store taken over by root: no folder is left to write.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    SSHAuthEvent changed = events.value(0);
    changed.attemptCount += 1;
    EXPECT_EQ(
        persist({changed}, m_otherServer),
        (RetentionStats{0, defaultRetentionCapBytes, 0, std::nullopt, std::nullopt, u"denied"_s, std::nullopt, 0}));
    EXPECT_EQ(QString::fromUtf8(test::readAll(dayFile)), lines.join(u'\n') + u'\n');
}

} // namespace
