// The sshd log parser: which lines count as which kind, with which user, address and port; times of
// the journal's and the classic files' forms; counts, scores, places and the cut at 150 events.
#include "access/SSHAuthLogParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

struct LineCase {
    const char* name;
    const char* line;
    const char* id = nullptr; // none: the line counts nothing
    const char* user = "";
    qint64 port = 22;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class SSHAuthLine : public ::testing::TestWithParam<LineCase> { };

TEST_P(SSHAuthLine, CountsAsOneEventOfItsKind)
{
    const LineCase& c = GetParam();
    const QList<SSHAuthEvent> events = parseSSHAuthLog(QString::fromUtf8(c.line), now);
    if (!c.id) {
        EXPECT_TRUE(events.isEmpty()) << events.value(0).id.toStdString();
        return;
    }
    ASSERT_EQ(events.size(), 1);
    const SSHAuthEvent& event = events[0];
    EXPECT_EQ(event.id, QString::fromUtf8(c.id));
    EXPECT_EQ(event.type + u'-' + event.remoteIP, event.id);
    EXPECT_EQ(event.user, QString::fromUtf8(c.user));
    EXPECT_EQ(event.port, c.port);
    EXPECT_EQ(event.attemptCount, 1);
    EXPECT_EQ(event.rawLine, QString::fromUtf8(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    SSHAuthLine,
    ::testing::Values(
        // "Invalid user" is case-sensitive, so the failed line with "invalid user" is no invalid_user.
        LineCase{"failed for an invalid user",
                 "Failed password for invalid user admin from 198.51.100.9 port 40022 ssh2", "failed-198.51.100.9",
                 "admin", 40022},
        LineCase{"failed publickey", "sshd[7]: Failed publickey for root from 203.0.113.4 port 5 ssh2",
                 "failed-203.0.113.4", "root", 5},
        LineCase{"invalid user with port", "Invalid user admin from 198.51.100.9 port 40022",
                 "invalid_user-198.51.100.9", "admin", 40022},
        LineCase{"invalid user without port", "Invalid user admin from 198.51.100.9", "invalid_user-198.51.100.9",
                 "admin", 22},
        LineCase{"accepted", "Accepted publickey for alice from 192.0.2.10 port 22 ssh2", "success-192.0.2.10", "alice",
                 22},
        LineCase{"accepted from a bracketed IPv6 address",
                 "Accepted password for bob from [2001:db8::7] port 2200 ssh2", "success-2001:db8::7", "bob", 2200},
        LineCase{"dropped while authenticating",
                 "Connection closed by authenticating user root 203.0.113.5 port 41000 [preauth]", "probe-203.0.113.5",
                 "—", 41000},
        LineCase{"reset before authenticating", "Connection reset by 203.0.113.6 port 1 [preauth]", "probe-203.0.113.6",
                 "—", 1},
        LineCase{"dropped invalid user", "Connection closed by invalid user bob 203.0.113.5 port 41000 [preauth]"},
        LineCase{"dropped without [preauth]", "Connection closed by 203.0.113.5 port 41000"},
        LineCase{"no identification", "Did not receive identification string from 203.0.113.8 port 5555",
                 "probe-203.0.113.8", "—", 5555},
        LineCase{"bad protocol", "Bad protocol version identification 'GET / HTTP/1.1' from 203.0.113.8 port 5555",
                 "probe-203.0.113.8", "—", 5555},
        LineCase{"port too large to read", "Invalid user x from 198.51.100.9 port 99999999999999999999",
                 "invalid_user-198.51.100.9", "x", 22},
        LineCase{"word without its pattern", "Failed to start session"},
        LineCase{"lower-case failed", "failed password for root from 198.51.100.9 port 1 ssh2"},
        LineCase{"a marker line", "__KESTROV_SSHAUTH__ Failed password for root from 198.51.100.9 port 1 ssh2"}));

// A client writes its user name and banner, sshd then appends the peer's address: each kind takes
// the last "from <address> port <n>" of the line, whatever the name or banner holds.
INSTANTIATE_TEST_SUITE_P(
    ChosenByTheClient,
    SSHAuthLine,
    ::testing::Values(
        LineCase{"address in an invalid user's name",
                 "Failed password for invalid user x from 10.0.0.9 port 1 ssh2 from 203.0.113.7 port 40000 ssh2",
                 "failed-203.0.113.7", "x from 10.0.0.9 port 1 ssh2", 40000},
        LineCase{"bracketed address in a name",
                 "Failed password for invalid user x from [2001:db8::1] port 1 ssh2 from [2001:db8::7] port 2 ssh2",
                 "failed-2001:db8::7", "x from [2001:db8::1] port 1 ssh2", 2},
        LineCase{"address in the name of an invalid user line",
                 "Invalid user x from 10.0.0.9 port 1 from 203.0.113.7 port 40000", "invalid_user-203.0.113.7",
                 "x from 10.0.0.9 port 1", 40000},
        LineCase{"blank in a name", "Invalid user a b from 198.51.100.9 port 2", "invalid_user-198.51.100.9", "a b", 2},
        LineCase{"address in a banner",
                 "Bad protocol version identification 'SSH-2.0 from 10.0.0.9 port 1' from 203.0.113.8 port 5555",
                 "probe-203.0.113.8", "—", 5555},
        LineCase{"address in an authenticating user's name",
                 "Connection closed by authenticating user x 10.0.0.9 port 1 203.0.113.5 port 41000 [preauth]",
                 "probe-203.0.113.5", "—", 41000},
        LineCase{"hex word in an authenticating user's name",
                 "Connection reset by authenticating user a bad 203.0.113.5 port 41000 [preauth]", "probe-203.0.113.5",
                 "—", 41000},
        LineCase{"keyboard-interactive failure",
                 "Failed keyboard-interactive/pam for invalid user admin from 198.51.100.9 port 40022 ssh2",
                 "failed-198.51.100.9", "admin", 40022},
        LineCase{"key details after the address",
                 "Accepted publickey for alice from 192.0.2.10 port 22 ssh2: ED25519 SHA256:Qm9vIGZyb20gMS4yLjMuNA",
                 "success-192.0.2.10", "alice", 22}));

TEST(SSHAuthLog, OneLineMayCountTowardsSeveralKinds)
{
    // Both kinds take the line's last address.
    const QList<SSHAuthEvent> events = parseSSHAuthLog(
        u"Failed password for x from 198.51.100.1 port 1 ssh2; Invalid user y from 198.51.100.2 port 2"_s, now);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].id, u"invalid_user-198.51.100.2");
    EXPECT_EQ(events[1].id, u"failed-198.51.100.2");
}

TEST(SSHAuthLog, AddsUpLinesPerKindAndAddressKeepingTheLastLineAndTheTimeSpan)
{
    const QString log = u"Mar  5 10:00:00 h sshd[1]: Failed password for root from 198.51.100.9 port 1 ssh2\n"
                        u"\n"
                        u"Mar  3 09:00:00 h sshd[1]: Failed password for admin from 198.51.100.9 port 2 ssh2\n"
                        u"no time: Failed password for guest from 198.51.100.9 port 3 ssh2\n"
                        u"Mar  4 08:00:00 h sshd[1]: Failed password for oracle from 198.51.100.10 port 4 ssh2\n"_s;

    const QList<SSHAuthEvent> events = parseSSHAuthLog(log, now);

    ASSERT_EQ(events.size(), 2);
    const SSHAuthEvent& busy = events[0];
    EXPECT_EQ(busy.id, u"failed-198.51.100.9");
    EXPECT_EQ(busy.attemptCount, 3);
    EXPECT_EQ(busy.user, u"guest");
    EXPECT_EQ(busy.port, 3);
    EXPECT_TRUE(busy.rawLine.startsWith(u"no time:"_s));
    EXPECT_EQ(busy.firstSeen, QDateTime(QDate(2026, 3, 3), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(busy.lastSeen, QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
    EXPECT_NEAR(busy.threatScore, 0.55 + 0.1 * std::log10(3.0), 1e-12);
    EXPECT_EQ(events[1].attemptCount, 1);
    EXPECT_EQ(events[1].firstSeen, events[1].lastSeen);

    const QList<SSHAuthEvent> untimed
        = parseSSHAuthLog(u"x Failed password for root from 198.51.100.9 port 1 ssh2"_s, now);
    ASSERT_EQ(untimed.size(), 1);
    EXPECT_EQ(untimed[0].firstSeen, std::nullopt);
    EXPECT_EQ(untimed[0].lastSeen, std::nullopt);
}

TEST(SSHAuthLog, ScoresGrowWithTheCountUpToTheirCaps)
{
    EXPECT_DOUBLE_EQ(sshAuthThreatScore(u"failed", 1), 0.55);
    EXPECT_DOUBLE_EQ(sshAuthThreatScore(u"failed", 10), 0.65);
    EXPECT_DOUBLE_EQ(sshAuthThreatScore(u"failed", 1000), 0.85);
    EXPECT_DOUBLE_EQ(sshAuthThreatScore(u"failed", 1'000'000), 0.85);
    EXPECT_DOUBLE_EQ(sshAuthThreatScore(u"invalid_user", 1000), 1.0);
    EXPECT_DOUBLE_EQ(sshAuthThreatScore(u"probe", 0), 0.4);
    EXPECT_DOUBLE_EQ(sshAuthThreatScore(u"success", 10), 0.1);
    EXPECT_DOUBLE_EQ(sshAuthThreatScore(u"Failed", 1), 0.0);

    QString tenLogins;
    for (int i = 0; i < 10; ++i)
        tenLogins += u"Accepted publickey for alice from 192.0.2.10 port 22 ssh2\n"_s;
    const QList<SSHAuthEvent> events = parseSSHAuthLog(tenLogins, now);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].attemptCount, 10);
    EXPECT_DOUBLE_EQ(events[0].threatScore, 0.1);
}

TEST(SSHAuthLog, PlacesEachAddressFromTheBlockTable)
{
    const QList<SSHAuthEvent> events = parseSSHAuthLog(u"Failed password for a from [2001:db8::7] port 1 ssh2\n"
                                                       u"Failed password for b from 203.0.113.9 port 1 ssh2\n"
                                                       u"Failed password for c from 185.220.101.4 port 1 ssh2\n"_s,
                                                       now);
    ASSERT_EQ(events.size(), 3);
    // Equal scores come in the order of their ids.
    EXPECT_EQ(events[0].id, u"failed-185.220.101.4");
    EXPECT_EQ(events[0].asnLabel, u"Tor exit node");
    EXPECT_EQ(events[0].countryCode, u"DE");
    EXPECT_EQ(events[0].countryName, u"Germany");
    EXPECT_EQ(events[0].lat, 51.2);
    EXPECT_EQ(events[0].lon, 10.5);
    EXPECT_EQ(events[1].id, u"failed-2001:db8::7");
    EXPECT_EQ(events[1].asnLabel, u"Unknown");
    EXPECT_EQ(events[1].countryCode, std::nullopt);
    EXPECT_EQ(events[1].lat, std::nullopt);
    EXPECT_EQ(events[2].id, u"failed-203.0.113.9");
    EXPECT_EQ(events[2].asnLabel, u"Public IP");
    EXPECT_EQ(events[2].countryCode, std::nullopt);
}

TEST(SSHAuthLog, KeepsThe150HighestScores)
{
    QString log;
    // 100 addresses with one failure each (0.55), 100 probes (0.4), and one address with 10 failures.
    for (int i = 0; i < 100; ++i) {
        log += u"Failed password for root from 198.51.100.%1 port 22 ssh2\n"_s.arg(i);
        log += u"Did not receive identification string from 203.0.113.%1 port 22\n"_s.arg(i);
    }
    for (int i = 0; i < 10; ++i)
        log += u"Failed password for root from 192.0.2.1 port 22 ssh2\n"_s;

    const QList<SSHAuthEvent> events = parseSSHAuthLog(log, now);

    ASSERT_EQ(events.size(), maximumSSHAuthEvents);
    EXPECT_EQ(events[0].id, u"failed-192.0.2.1");
    qsizetype failed = 0;
    for (qsizetype i = 0; i < events.size(); ++i) {
        failed += events[i].type == u"failed" ? 1 : 0;
        if (i > 0) {
            EXPECT_GE(events[i - 1].threatScore, events[i].threatScore);
        }
    }
    EXPECT_EQ(failed, 101);
    EXPECT_EQ(parseSSHAuthLog(log, now), events) << "the same log gives the same order";
}

struct TimeCase {
    const char* name;
    const char* line;
    std::optional<QDateTime> time;
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.name;
}

class LineTimestamp : public ::testing::TestWithParam<TimeCase> { };

TEST_P(LineTimestamp, ReadsTheTimeAtTheStartOfTheLine)
{
    EXPECT_EQ(parseLineTimestamp(QString::fromUtf8(GetParam().line), now), GetParam().time);
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    LineTimestamp,
    ::testing::Values(
        TimeCase{"RFC 3339 with a fraction",
                 "2026-03-01T08:15:30.250+00:00 host sshd[1]: Failed password for root from 198.51.100.9 port 22 ssh2",
                 utc(2026, 3, 1, 8, 15, 30, 250)},
        TimeCase{"RFC 3339 with microseconds and an offset", "2026-03-01T10:15:30.123456+02:00 h sshd[1]: x",
                 utc(2026, 3, 1, 8, 15, 30, 123)},
        TimeCase{"RFC 3339 in whole seconds", "2026-03-01T08:15:30Z h", utc(2026, 3, 1, 8, 15, 30)},
        TimeCase{"RFC 3339 without a zone", "2026-03-01T08:15:30 h sshd[1]: x", std::nullopt},
        TimeCase{"classic auth.log", "Mar  1 08:15:30 host sshd[1]: x", utc(2026, 3, 1, 8, 15, 30)},
        // The journal's short-precise form: the fraction is dropped, not the time.
        TimeCase{"journal short-precise", "Mar 01 08:15:30.123456 host sshd[1]: x", utc(2026, 3, 1, 8, 15, 30)},
        TimeCase{"up to a day ahead stays in this year", "Mar 11 11:59:59 h", utc(2026, 3, 11, 11, 59, 59)},
        TimeCase{"more than a day ahead is last year", "Mar 11 12:00:01 h", utc(2025, 3, 11, 12, 0, 1)},
        TimeCase{"December seen in March", "Dec 31 23:59:59 h", utc(2025, 12, 31, 23, 59, 59)},
        TimeCase{"February 29 in a year without one", "Feb 29 10:00:00 h", std::nullopt},
        TimeCase{"month name spelled out", "March 1 08:15:30 h", std::nullopt},
        TimeCase{"no seconds", "Mar 1 08:15 h", std::nullopt},
        TimeCase{"hour 24", "Mar 1 24:00:00 h", std::nullopt},
        TimeCase{"an empty fraction", "Mar 1 08:15:30. h", std::nullopt},
        TimeCase{"two words only", "Mar 1", std::nullopt},
        TimeCase{"blank", "   ", std::nullopt}));

} // namespace
