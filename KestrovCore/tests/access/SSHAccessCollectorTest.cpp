// The SSH access step: the script's text and what a real shell makes of it (the journal first, then
// the log files, hostile paths and endpoint quoted), how its output is cut, which lookup answers
// count as an address, and the step over a fake runner: the 900 s lookup, statuses and failures.
#include "TestFiles.h"
#include "support/FakeRunner.h"
#include "support/RunnerTestSupport.h"
#include "support/ShellProbe.h"

#include "access/SSHAccessCollector.h"
#include "collection/TelemetryCommand.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::ShellProbe;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;

namespace {

TEST(SSHAccessScript, IsTheJournalThenEachLogFileThenTheLookup)
{
    SSHAccessSettings settings;
    settings.publicAddressEndpoint = u"http://127.0.0.1:9/ip"_s;
    const QString withoutLookup
        = u"printf '%s\\n' '__KESTROV_SSHAUTH__'\n"
          u"_out=''; _denied=0\n"
          u"if command -v journalctl >/dev/null 2>&1; then _j=$(journalctl -q -u ssh -u sshd "
          u"-u dropbear --no-pager -o short-precise -n 800 2>/dev/null || true); "
          u"if [ -n \"$_j\" ]; then _out=\"$_j\"; fi; fi\n"
          u"if [ -z \"$_out\" ] && [ -e '/var/log/auth.log' ]; then if [ -r '/var/log/auth.log' ]; "
          u"then _out=$(awk '/sshd|dropbear/ { r[n++ % 500] = $0 } END { for (i = (n > 500 ? n - 500 : 0); "
          u"i < n; i++) print r[i % 500] }' '/var/log/auth.log' 2>/dev/null || true); else _denied=1; fi; fi\n"
          u"if [ -z \"$_out\" ] && [ -e '/var/log/secure' ]; then if [ -r '/var/log/secure' ]; "
          u"then _out=$(awk '/sshd|dropbear/ { r[n++ % 500] = $0 } END { for (i = (n > 500 ? n - 500 : 0); "
          u"i < n; i++) print r[i % 500] }' '/var/log/secure' 2>/dev/null || true); else _denied=1; fi; fi\n"
          u"if [ -z \"$_out\" ] && [ \"$_denied\" = 1 ]; then printf '%s\\n' "
          u"'__KESTROV_SSHAUTH_DENIED__'; else printf '%s' \"$_out\"; fi"_s;
    EXPECT_EQ(sshAccessScript(false, settings), withoutLookup);
    EXPECT_EQ(sshAccessScript(true, settings),
              withoutLookup
                  + u"\nprintf '\\n%s\\n' '__KESTROV_SERVERIP__'\n"
                    u"curl -s --connect-timeout 2 --max-time 2 'http://127.0.0.1:9/ip' 2>/dev/null   "
                    u"|| wget -qO- --timeout=2 --tries=1 'http://127.0.0.1:9/ip' 2>/dev/null   || true"_s);
    EXPECT_EQ(SSHAccessSettings().authLogPaths, QStringList({u"/var/log/auth.log"_s, u"/var/log/secure"_s}));
}

// The access script run by a real shell, with a stand-in journal and the lookup tools recorded.
class SSHAccessScriptInAShell : public ::testing::Test {
protected:
    // A journalctl that behaves as the real one does on a host whose journal has no sshd lines: it
    // prints "-- No entries --" unless -q is given.
    static QString emptyJournal()
    {
        return u"journalctl() { case \" $* \" in *\" -q \"*) ;; *) echo '-- No entries --' ;; esac; }\n"_s;
    }

    SSHAccessOutput run(const QString& prelude, const SSHAccessSettings& settings, bool lookup = true)
    {
        m_outcome = m_probe.run(prelude + sshAccessScript(lookup, settings), {u"curl"_s, u"wget"_s});
        EXPECT_EQ(m_outcome.exitCode, 0) << m_outcome.error.toStdString();
        return readSSHAccessOutput(m_outcome.output);
    }

    ShellProbe m_probe;
    ShellProbe::Outcome m_outcome;
};

TEST_F(SSHAccessScriptInAShell, AnEmptyJournalFallsBackToTheFirstLogFileThatGivesLines)
{
    ASSERT_TRUE(m_probe.isValid());
    const QString hostile = m_probe.home() + u"/it's $(touch pwned1) `touch pwned2` \\ \";touch pwned3 &"_s;
    QByteArray quiet = "Mar  1 08:00:00 h cron[2]: nothing here\n";
    QByteArray busy;
    for (int i = 1; i <= 600; ++i)
        busy += "Mar  1 08:00:00 h sshd[1]: Failed password for root from 198.51.100.9 port " + QByteArray::number(i)
            + " ssh2\nMar  1 08:00:00 h cron[2]: tick\n";
    ASSERT_TRUE(test::writeFile(hostile + u".quiet"_s, quiet));
    ASSERT_TRUE(test::writeFile(hostile + u".log"_s, busy));
    SSHAccessSettings settings;
    settings.authLogPaths = {hostile + u".missing"_s, hostile + u".quiet"_s, hostile + u".log"_s};
    settings.publicAddressEndpoint = u"http://127.0.0.1:9/$(touch pwned4)?a=`touch pwned5`&b='x'"_s;

    const SSHAccessOutput output = run(emptyJournal(), settings);

    QString expected;
    for (int i = 101; i <= 600; ++i)
        expected += u"Mar  1 08:00:00 h sshd[1]: Failed password for root from 198.51.100.9 port %1 ssh2\n"_s.arg(i);
    EXPECT_EQ(output.log, expected) << "the last 500 sshd lines";
    EXPECT_FALSE(output.denied);
    ASSERT_EQ(m_outcome.calls.size(), 1) << "wget only when curl fails";
    EXPECT_EQ(m_outcome.calls[0].program, u"curl");
    EXPECT_EQ(m_outcome.calls[0].arguments,
              QStringList(
                  {u"-s"_s, u"--connect-timeout"_s, u"2"_s, u"--max-time"_s, u"2"_s, settings.publicAddressEndpoint}));
    EXPECT_EQ(m_probe.strayFiles(), QStringList()) << "no part of a path or the endpoint ran";
}

TEST_F(SSHAccessScriptInAShell, JournalLinesWinOverTheFiles)
{
    ASSERT_TRUE(m_probe.isValid());
    ASSERT_TRUE(test::writeFile(m_probe.home() + u"/auth.log"_s, "Jan 1 00:00:00 h sshd[1]: from the file\n"));
    SSHAccessSettings settings;
    settings.authLogPaths = {m_probe.home() + u"/auth.log"_s};

    const SSHAccessOutput output = run(
        u"journalctl() { printf 'Mar 01 08:15:30.123456 h sshd[1]: one\\nMar 01 08:15:31.5 h sshd[1]: two\\n'; }\n"_s,
        settings, false);

    EXPECT_EQ(output.log, u"Mar 01 08:15:30.123456 h sshd[1]: one\nMar 01 08:15:31.5 h sshd[1]: two\n"_s);
    EXPECT_EQ(output.address, QString());
    EXPECT_TRUE(m_outcome.calls.isEmpty()) << "no lookup in this variant";
}

TEST_F(SSHAccessScriptInAShell, NoLogAnywhereGivesAnEmptyLogAndNoJournalctlIsNoError)
{
    ASSERT_TRUE(m_probe.isValid());
    SSHAccessSettings settings;
    settings.authLogPaths = {m_probe.home() + u"/none.log"_s};

    // Every lookup tool fails: the script still ends well.
    const SSHAccessOutput output
        = run(u"journalctl() { return 127; }\ncurl() { return 7; }\nwget() { return 4; }\n"_s, settings);

    EXPECT_EQ(output, (SSHAccessOutput{u"\n"_s, u"\n"_s, false}));
}

struct OutputCase {
    const char* name;
    const char* output;
    SSHAccessOutput expected;
};

void PrintTo(const OutputCase& c, std::ostream* out)
{
    *out << c.name;
}

class SSHAccessOutputCut : public ::testing::TestWithParam<OutputCase> { };

TEST_P(SSHAccessOutputCut, KeepsEachSectionsLinesUntrimmed)
{
    EXPECT_EQ(readSSHAccessOutput(QString::fromUtf8(GetParam().output)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    SSHAccessOutputCut,
    ::testing::Values(
        OutputCase{"nothing", "", {}},
        OutputCase{
            "banner before the marker", "Welcome\n__KESTROV_SSHAUTH__\n  a line \n\nb", {u"  a line \n\nb\n"_s, {}}},
        OutputCase{"log and address",
                   "__KESTROV_SSHAUTH__\nx sshd\n__KESTROV_SERVERIP__\n203.0.113.77\n",
                   {u"x sshd\n"_s, u"203.0.113.77\n\n"_s}},
        OutputCase{"denied",
                   "__KESTROV_SSHAUTH__\n__KESTROV_SSHAUTH_DENIED__\n\n__KESTROV_SERVERIP__\n",
                   {u"\n"_s, u"\n"_s, true}},
        // The journal indents the continuation lines of a message: a logged text is never a marker.
        OutputCase{
            "indented marker in a journal message",
            "__KESTROV_SSHAUTH__\nMar 01 h sshd[1]: a\n    __KESTROV_SERVERIP__\n    198.51.100.66\n"
            " __KESTROV_SSHAUTH_DENIED__",
            {u"Mar 01 h sshd[1]: a\n    __KESTROV_SERVERIP__\n    198.51.100.66\n __KESTROV_SSHAUTH_DENIED__\n"_s,
             {}}}));

struct LookupCase {
    const char* answer;
    const char* address; // none: not an address
};

class PublicAddressLookup : public ::testing::TestWithParam<LookupCase> { };

TEST_P(PublicAddressLookup, KeepsOnlyAnIPAddress)
{
    const auto address = publicAddressFromLookup(QString::fromUtf8(GetParam().answer));
    if (GetParam().address)
        EXPECT_EQ(address, QString::fromUtf8(GetParam().address));
    else
        EXPECT_EQ(address, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         PublicAddressLookup,
                         ::testing::Values(LookupCase{"203.0.113.77\n", "203.0.113.77"},
                                           LookupCase{"\n \t198.51.100.1 \t\nsecond line\n", "198.51.100.1"},
                                           LookupCase{"2001:db8::1\n", "2001:db8::1"},
                                           LookupCase{"::ffff:192.0.2.1", "::ffff:192.0.2.1"},
                                           LookupCase{"0.0.0.0", "0.0.0.0"},
                                           LookupCase{"", nullptr},
                                           LookupCase{"<html>502 Bad Gateway</html>\n", nullptr},
                                           LookupCase{"Proxy error: 203.0.113.77 unreachable", nullptr},
                                           LookupCase{"1.2.3", nullptr},
                                           LookupCase{"1.2.3.256", nullptr},
                                           LookupCase{"1..2.3", nullptr},
                                           LookupCase{"01.2.3.4000", nullptr},
                                           LookupCase{"fe80::1%eth0", nullptr},
                                           LookupCase{"2001:db8::g", nullptr},
                                           LookupCase{"[2001:db8::1]", nullptr},
                                           LookupCase{"203.0.113.77:443", nullptr}));

// The step over a fake runner that answers the access script with a settable text.
class SSHAccessStep : public ::testing::Test {
protected:
    SSHAccessStep()
    {
        m_server.connectTimeoutSeconds = 2; // the time-out's floor of 8 s holds
        m_settings.publicAddressEndpoint = u"http://127.0.0.1:9/ip"_s;
    }

    SSHAccessResult collect()
    {
        CollectionContext context{
            m_runner, {}, KeychainPasswordStore(std::make_shared<InMemorySecretStore>()), &m_cache, [this] {
                return m_now;
            }};
        context.sshAccess = m_settings;
        return waitForResult(collectSSHAuthAndServerIP(context, m_server));
    }

    QString lastCommand() const { return m_runner->calls().value(m_runner->calls().size() - 1).command; }

    QDateTime m_now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    CommandOutput m_answer = QString();
    std::shared_ptr<FakeRunner> m_runner
        = std::make_shared<FakeRunner>([this](const FakeRunner::Call&) { return m_answer; });
    PublicIPCache m_cache{[this] { return m_now; }};
    ServerConfig m_server = kestrov::test::exampleServer();
    SSHAccessSettings m_settings;
};

TEST_F(SSHAccessStep, LooksTheAddressUpAtMostEvery900Seconds)
{
    m_answer = u"__KESTROV_SSHAUTH__\nMar  9 10:00:00 h sshd[1]: Invalid user x from 198.51.100.9\n"
               u"__KESTROV_SERVERIP__\n203.0.113.77\n"_s;

    const SSHAccessResult first = collect();

    EXPECT_EQ(lastCommand(), telemetryCommandLine(sshAccessScript(true, m_settings), false, false, 8));
    EXPECT_EQ(m_runner->calls()[0].timeoutSeconds, 8.0);
    EXPECT_EQ(first.serverIP, u"203.0.113.77");
    EXPECT_EQ(first.status, u"ok");
    ASSERT_EQ(first.events.size(), 1);
    EXPECT_EQ(first.events[0].id, u"invalid_user-198.51.100.9");
    EXPECT_EQ(first.events[0].firstSeen, QDateTime(QDate(2026, 3, 9), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(first.rawLog, u"Mar  9 10:00:00 h sshd[1]: Invalid user x from 198.51.100.9\n"_s);
    EXPECT_EQ(m_cache.fresh(m_server.id), u"203.0.113.77");

    m_now = m_now.addSecs(899);
    m_answer = u"__KESTROV_SSHAUTH__\n"_s;
    const SSHAccessResult second = collect();
    EXPECT_EQ(lastCommand(), telemetryCommandLine(sshAccessScript(false, m_settings), false, false, 8));
    EXPECT_EQ(second.serverIP, u"203.0.113.77");
    EXPECT_EQ(second.status, u"empty");
    EXPECT_TRUE(second.events.isEmpty());

    m_now = m_now.addSecs(1);
    collect();
    EXPECT_EQ(lastCommand(), telemetryCommandLine(sshAccessScript(true, m_settings), false, false, 8));
}

// However an ask went wrong (the script timed out, the service did not answer, it answered something
// that is no address), the next ask comes 900 s later, not on the next pass.
class SSHAccessAskFailure : public SSHAccessStep, public ::testing::WithParamInterface<const char*> { };

TEST_P(SSHAccessAskFailure, TheAddressIsAskedForOnceIn900Seconds)
{
    const QString answer = QString::fromUtf8(GetParam());
    if (answer == u"timeout")
        m_answer = std::unexpected(RunnerError::ssh(SSHError::timeout()));
    else
        m_answer = answer;
    const auto asked
        = [this] { return lastCommand() == telemetryCommandLine(sshAccessScript(true, m_settings), false, false, 8); };

    const QDateTime first = m_now;
    EXPECT_EQ(collect().serverIP, std::nullopt);
    EXPECT_TRUE(asked());
    for (const int later : {2, 300, 899}) {
        m_now = first.addSecs(later);
        EXPECT_EQ(collect().serverIP, std::nullopt);
        EXPECT_FALSE(asked()) << "asked again after " << later << " s";
    }
    m_now = first.addSecs(900);
    m_answer = u"__KESTROV_SSHAUTH__\n__KESTROV_SERVERIP__\n203.0.113.77\n"_s;
    EXPECT_EQ(collect().serverIP, u"203.0.113.77");
    EXPECT_TRUE(asked());
}

INSTANTIATE_TEST_SUITE_P(
    Failures,
    SSHAccessAskFailure,
    ::testing::Values("timeout",
                      "__KESTROV_SSHAUTH__\n__KESTROV_SERVERIP__\n",
                      "__KESTROV_SSHAUTH__\n__KESTROV_SERVERIP__\n<html>502 Bad Gateway</html>\n"));

TEST_F(SSHAccessStep, AnAnswerThatIsNoAddressIsNeitherStoredNorReported)
{
    m_answer = u"__KESTROV_SSHAUTH__\n__KESTROV_SERVERIP__\n<html>502 Bad Gateway</html>\n"_s;
    const SSHAccessResult result = collect();
    EXPECT_EQ(result.serverIP, std::nullopt);
    EXPECT_EQ(m_cache.fresh(m_server.id), std::nullopt);
    EXPECT_EQ(result.status, u"empty");

    // A stale address stays in the cache and is not reported either.
    m_cache.store(m_server.id, u"198.51.100.1"_s);
    m_now = m_now.addSecs(900);
    EXPECT_EQ(collect().serverIP, std::nullopt);
    m_now = m_now.addSecs(-900);
    EXPECT_EQ(m_cache.fresh(m_server.id), u"198.51.100.1");
}

TEST_F(SSHAccessStep, DeniedLogGivesTheDeniedStatusWithoutEvents)
{
    m_answer = u"__KESTROV_SSHAUTH__\n__KESTROV_SSHAUTH_DENIED__\n\n__KESTROV_SERVERIP__\n"_s;
    const SSHAccessResult result = collect();
    EXPECT_EQ(result.status, u"denied");
    EXPECT_TRUE(result.events.isEmpty());
    EXPECT_EQ(result.rawLog, u"\n"_s);
    EXPECT_EQ(result.serverIP, std::nullopt);
}

TEST_F(SSHAccessStep, ARunnerErrorGivesNoEventsTheCachedAddressAndUnknown)
{
    m_cache.store(m_server.id, u"203.0.113.77"_s);
    m_answer = std::unexpected(RunnerError::ssh(SSHError::timeout()));
    EXPECT_EQ(collect(), (SSHAccessResult{{}, u"203.0.113.77"_s, QString(), u"unknown"_s}));

    m_server.id = QUuid::createUuid();
    EXPECT_EQ(collect(), SSHAccessResult());
}

TEST_F(SSHAccessStep, RunsThroughSudoWithTheLongerTimeOutOfASlowServer)
{
    m_server.connectTimeoutSeconds = 10;
    m_server.sudoEnabled = true;
    m_server.sudoPassword = u"pw"_s;
    m_answer = u"__KESTROV_SSHAUTH__\nAccepted publickey for alice from 192.0.2.10 port 22 ssh2"_s;

    const SSHAccessResult result = collect();

    ASSERT_EQ(m_runner->calls().size(), 1);
    EXPECT_EQ(m_runner->calls()[0].command, telemetryCommandLine(sshAccessScript(true, m_settings), true, true, 14));
    EXPECT_EQ(m_runner->calls()[0].remoteInput, u"pw\n"_s);
    EXPECT_EQ(m_runner->calls()[0].timeoutSeconds, 14.0);
    EXPECT_EQ(result.status, u"ok");
    ASSERT_EQ(result.events.size(), 1);
    EXPECT_EQ(result.events[0].type, u"success");
}

} // namespace
