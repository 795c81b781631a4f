// The login retention store: which events are kept, their JSON lines, the script (payload on its
// standard input after a mark, so that a real shell gives it back byte for byte and no command line
// holds it, split under a budget), the report parser, and the step over a fake runner: only new or changed events go
// out, failures keep them for the next pass.
#include "TestFiles.h"
#include "support/FakeRunner.h"
#include "support/RunnerTestSupport.h"
#include "support/ShellProbe.h"

#include "access/LoginRetention.h"
#include "collection/TelemetryCommand.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "text/ShellQuote.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;
using kestrov::test::ShellProbe;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;

namespace {

// Linux refuses a single program argument of this many bytes or more.
constexpr qsizetype argumentLimit = 131072;

SSHAuthEvent event(const QString& type, const QString& address, double score, std::optional<QString> country = {})
{
    SSHAuthEvent e;
    e.id = type + u'-' + address;
    e.type = type;
    e.remoteIP = address;
    e.user = u"root"_s;
    e.port = 22;
    e.countryCode = std::move(country);
    e.threatScore = score;
    e.attemptCount = 1;
    e.rawLine = u"sshd[1]: something from "_s + address;
    return e;
}

// Quotes, command substitutions, backticks, backslashes, line breaks, a NUL and a '%'.
const QString hostileText
    = u"it's $(touch pwned1) `touch pwned2` \\\" \\n \\\\ ;touch pwned3 & '\\'' %s\n2nd line\t\u0000 é €"_s;

struct NotableCase {
    const char* name;
    const char* type;
    double score;
    const char* country;
    const char* serverCountry;
    bool notable;
};

void PrintTo(const NotableCase& c, std::ostream* out)
{
    *out << c.name;
}

std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

class NotableLoginEvent : public ::testing::TestWithParam<NotableCase> { };

TEST_P(NotableLoginEvent, DropsOnlyRoutineLogins)
{
    const NotableCase& c = GetParam();
    EXPECT_EQ(isNotableLoginEvent(event(QString::fromUtf8(c.type), u"198.51.100.9"_s, c.score, text(c.country)),
                                  text(c.serverCountry)),
              c.notable);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    NotableLoginEvent,
    ::testing::Values(NotableCase{"low-score login from home", "success", 0.29, "DE", "DE", false},
                      NotableCase{"login scoring 0.3 from home", "success", 0.3, "DE", "DE", true},
                      NotableCase{"low-score login from abroad", "success", 0.0, "CN", "DE", true},
                      NotableCase{"login without a country", "success", 0.0, nullptr, "DE", false},
                      NotableCase{"server without a country", "success", 0.0, "CN", nullptr, false},
                      NotableCase{"score that is no number", "success", std::numeric_limits<double>::quiet_NaN(), "DE",
                                  "DE", false},
                      NotableCase{"capital S", "Success", 0.0, "DE", "DE", true},
                      NotableCase{"failure from home", "failed", 0.55, "DE", "DE", true},
                      NotableCase{"probe without countries", "probe", 0.0, nullptr, nullptr, true}));

TEST(RetentionLine, IsTheEventAsCompactJSONWithWholeSecondDatesAndAShortenedRawLine)
{
    SSHAuthEvent e = event(u"failed"_s, u"185.220.101.4"_s, 0.65, u"DE"_s);
    e.countryName = u"Germany"_s;
    e.asnLabel = u"Tor exit node"_s;
    e.lat = 51.2;
    e.firstSeen = QDateTime(QDate(2026, 3, 1), QTime(8, 15, 30, 250), Qt::UTC);
    e.attemptCount = 10;
    e.rawLine = hostileText;

    const std::optional<QString> line = retentionLine(e);

    ASSERT_TRUE(line);
    EXPECT_FALSE(line->contains(u'\n'));
    const QJsonObject object = QJsonDocument::fromJson(line->toUtf8()).object();
    EXPECT_EQ(
        object.keys(),
        QStringList({u"asnLabel"_s, u"attemptCount"_s, u"countryCode"_s, u"countryName"_s, u"firstSeen"_s, u"id"_s,
                     u"lat"_s, u"port"_s, u"rawLine"_s, u"remoteIP"_s, u"threatScore"_s, u"type"_s, u"user"_s}));
    EXPECT_EQ(object.value(u"firstSeen"_s).toString(), u"2026-03-01T08:15:30Z");
    SSHAuthEvent expected = e;
    expected.firstSeen = QDateTime(QDate(2026, 3, 1), QTime(8, 15, 30), Qt::UTC);
    EXPECT_EQ(SSHAuthEvent::fromJson(object), expected);
}

TEST(RetentionLine, CutsTheRawLineAt1KiBWithoutSplittingACharacter)
{
    const auto storedRawLine = [](const QString& raw) {
        SSHAuthEvent e = event(u"failed"_s, u"198.51.100.9"_s, 0.55);
        e.rawLine = raw;
        return QJsonDocument::fromJson(retentionLine(e).value_or(QString()).toUtf8())
            .object()
            .value(u"rawLine"_s)
            .toString();
    };
    EXPECT_EQ(storedRawLine(QString(1024, u'a')), QString(1024, u'a'));
    EXPECT_EQ(storedRawLine(QString(1025, u'a')), QString(1024, u'a'));
    EXPECT_EQ(storedRawLine(QString(600, u'é')), QString(512, u'é'));
    EXPECT_EQ(storedRawLine(QString(600, u'€')), QString(341, u'€'));
    const QString smiles = QString(300, u'a') + QString::fromUcs4(U"\U0001F600").repeated(200);
    const QString stored = storedRawLine(smiles);
    EXPECT_EQ(stored.toUtf8().size(), 300 + 4 * 181);
    EXPECT_TRUE(stored.isValidUtf16());
}

TEST(RetentionLine, LeavesOutAnEventThatCannotBeWritten)
{
    SSHAuthEvent e = event(u"failed"_s, u"198.51.100.9"_s, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(retentionLine(e), std::nullopt);
    e.threatScore = 0.5;
    e.lon = std::numeric_limits<double>::infinity();
    EXPECT_EQ(retentionLine(e), std::nullopt);
    e.lon.reset();
    e.user = QString(QChar(0xD800)) + u"x"_s;
    EXPECT_EQ(retentionLine(e), std::nullopt);
    e.user = u"x"_s;
    EXPECT_TRUE(retentionLine(e));
}

// The text between the quotes of `quotedText` as a shell reads it (quoted() undone).
QString unquoted(QStringView quotedText)
{
    if (quotedText.size() < 2 || !quotedText.startsWith(u'\'') || !quotedText.endsWith(u'\''))
        return u"(not quoted)"_s;
    return quotedText.sliced(1, quotedText.size() - 2).toString().replace(u"'\\''"_s, u"'"_s);
}

// The script inside a command line the collector ran.
QString scriptOf(const QString& command)
{
    const QString prefix = u"bash -lc "_s;
    const qsizetype at = command.indexOf(prefix);
    return at < 0 ? QString() : unquoted(QStringView(command).sliced(at + prefix.size()));
}

// The mark a retention script waits for on its input.
QString markOf(const QString& script)
{
    static const QRegularExpression mark(u"\\[ \"\\$LINE\" = '([0-9a-f]+)' \\]"_s);
    return mark.match(script).captured(1);
}

// The payload lines a call gave its script: its standard input after the script's mark.
QStringList payloadOf(const FakeRunner::Call& call)
{
    const QString mark = markOf(scriptOf(call.command));
    const QString input = call.remoteInput.value_or(QString());
    const qsizetype at = mark.isEmpty() ? -1 : input.indexOf(mark);
    if (at < 0)
        return {u"(no payload)"_s};
    return input.sliced(at + mark.size()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(RetentionScript, ReadsThePayloadFromItsInputAfterTheMarkAndHoldsNoneOfIt)
{
    const QString mark = u"0123456789abcdef0123456789abcdef"_s;
    const QList<RetentionLine> lines{{u"a"_s, u"{\"id\":\"a\"}"_s}, {u"b"_s, u"{\"id\":\"b\"}"_s}};
    const QString script = retentionScript(4096, mark);
    EXPECT_TRUE(script.startsWith(u"umask 077\nDIR='/var/lib/oriv-danth/traffic'\n"_s));
    EXPECT_TRUE(script.contains(u"\nwhile IFS= read -r LINE; do [ \"$LINE\" = '"_s + mark
                                + u"' ] && break; done\nPAYLOAD=$(cat)\n"_s));
    EXPECT_TRUE(script.contains(u"\n  printf '%s\\n' \"$PAYLOAD\" >> \"$TODAY\" || APPENDED=0\n"_s));
    EXPECT_TRUE(script.contains(u"\nCAP=4096\n"_s));
    EXPECT_TRUE(script.endsWith(u"\nprintf 'appended=%s\\n' \"${APPENDED:-0}\""_s));
    EXPECT_EQ(retentionInput(lines, mark), mark + u"\n{\"id\":\"a\"}\n{\"id\":\"b\"}"_s);
    EXPECT_EQ(retentionInput({}, mark), mark);

    ShellProbe probe;
    const ShellProbe::Outcome syntax = probe.run(u"bash -n -c "_s + ShellQuote::quoted(script), {});
    EXPECT_EQ(syntax.exitCode, 0) << syntax.error.toStdString();
}

// A pass with nothing to append, the common one, starts two processes: the cat that reads the input
// and the du that measures the folder; the day files are counted and named by the shell itself. Every
// tool the script may call is a stand-in here that notes its name and runs the real one.
TEST(RetentionScript, WithNothingToAppendStartsOnlyCatAndDuAndReportsTheFolder)
{
    ShellProbe probe;
    const QString folder = probe.folder() + u"/traffic"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* day : {"2026-12-16.ndjson", "2026-12-01.ndjson", "2026-12-09.ndjson"})
        ASSERT_TRUE(test::writeFile(folder + u'/' + QLatin1String(day), "{}\n"));
    ASSERT_TRUE(test::writeFile(folder + u"/notes.txt"_s, "not a day\n"));
    QString standIns;
    for (const char* tool :
         {"mkdir", "date", "grep", "du", "awk", "ls", "sort", "head", "tail", "basename", "rm", "wc", "xargs", "cat"})
        standIns += QStringLiteral("%1() { echo %1 >> \"$CALLS\"; command %1 \"$@\"; }\n").arg(QLatin1String(tool));
    const QString mark = u"0123456789abcdef0123456789abcdef"_s;
    const QString script
        = retentionScript(1 << 20, mark)
              .replace(ShellQuote::quoted(u"/var/lib/oriv-danth/traffic"_s), ShellQuote::quoted(folder));

    const ShellProbe::Outcome outcome = probe.run(u"CALLS="_s + ShellQuote::quoted(probe.folder() + u"/calls"_s)
                                                      + u" bash -c "_s + ShellQuote::quoted(standIns + script),
                                                  {}, {}, retentionInput({}, mark));

    EXPECT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    const std::optional<RetentionStats> report = parseRetentionOutput(outcome.output);
    ASSERT_TRUE(report) << outcome.output.toStdString();
    EXPECT_EQ(report->path, folder);
    EXPECT_EQ(report->dayFileCount, 3);
    EXPECT_EQ(report->oldestDay, u"2026-12-01"_s);
    EXPECT_EQ(report->newestDay, u"2026-12-16"_s);
    EXPECT_GT(report->sizeBytes, 0);
    EXPECT_EQ(report->appendedThisCycle, 0);
    EXPECT_EQ(report->lastEvictedDay, std::nullopt);
    EXPECT_EQ(QString::fromUtf8(test::readAll(probe.folder() + u"/calls"_s)), u"cat\ndu\n"_s);
}

struct HostileInputCase {
    const char* name;
    QString before; // what precedes the mark on the script's input
};

class RetentionPayload : public ::testing::TestWithParam<HostileInputCase> { };

// Run as the collector runs scripts, the script reads back exactly the lines after its mark, whatever
// comes before it (a sudo password that sudo did not need) and whatever the lines hold.
TEST_P(RetentionPayload, ReachesTheShellByteForByteFromItsInput)
{
    QList<RetentionLine> lines;
    for (const QString& raw : {hostileText, u"'"_s, u"\\"_s, u"'\\''"_s, u"$HOME"_s}) {
        SSHAuthEvent e = event(u"invalid_user"_s, u"198.51.100.9"_s, 0.75);
        e.user = raw;
        e.rawLine = u"Invalid user "_s + raw + u" from 198.51.100.9"_s;
        lines.append({e.id, retentionLine(e).value()});
    }
    const QString mark = u"0123456789abcdef0123456789abcdef"_s;
    // The script's reading lines, then the payload printed back.
    const QString script = retentionScript(defaultRetentionCapBytes, mark);
    const qsizetype from = script.indexOf(u"\nwhile IFS= read -r LINE"_s) + 1;
    const qsizetype to = script.indexOf(u"\nif [ -n \"$PAYLOAD\" ]"_s);
    const QString echo = script.sliced(from, to - from) + u"\nprintf '%s' \"$PAYLOAD\""_s;
    ShellProbe probe;

    const ShellProbe::Outcome outcome
        = probe.run(u"printf '%s' "_s + ShellQuote::quoted(GetParam().before + retentionInput(lines, mark)) + u" | "_s
                        + telemetryCommandLine(echo, false, false, 8),
                    {});

    EXPECT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    QStringList expected;
    for (const RetentionLine& line : lines)
        expected << line.json;
    EXPECT_EQ(outcome.output, expected.join(u'\n'));
    EXPECT_EQ(probe.strayFiles(), QStringList()) << "nothing of the payload ran";
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RetentionPayload,
                         ::testing::Values(HostileInputCase{"mark_first", QString()},
                                           HostileInputCase{"unread_sudo_password", u"p4ss w'ord $x\n"_s}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RetentionChunks, KeepEveryScriptsInputWithinTheBudgetAndEveryCommandLineFreeOfIt)
{
    // 150 events whose raw lines are all single quotes, cut to 1 KiB each.
    QList<RetentionLine> lines;
    for (int i = 0; i < 150; ++i) {
        SSHAuthEvent e = event(u"failed"_s, u"198.51.100.%1"_s.arg(i), 0.55);
        e.rawLine = QString(2000, u'\'');
        lines.append({e.id, retentionLine(e).value()});
    }

    const QList<QList<RetentionLine>> chunks = retentionChunks(lines);

    EXPECT_GE(chunks.size(), 3);
    QList<RetentionLine> joined;
    const QString mark = u"0123456789abcdef0123456789abcdef"_s;
    for (const QList<RetentionLine>& chunk : chunks) {
        EXPECT_FALSE(chunk.isEmpty());
        EXPECT_LE(retentionInput(chunk, mark).toUtf8().size(), retentionChunkBudgetBytes + mark.size());
        // Root's time limit at its longest.
        const QString command = telemetryCommandLine(retentionScript(defaultRetentionCapBytes, mark), true, true,
                                                     std::numeric_limits<double>::max());
        EXPECT_LT(command.toUtf8().size(), 4096);
        EXPECT_FALSE(command.contains(chunk[0].json));
        joined += chunk;
    }
    EXPECT_EQ(joined, lines);

    EXPECT_EQ(retentionChunks({}), QList<QList<RetentionLine>>({{}}));
    const RetentionLine huge{u"huge"_s, QString(70000, u'x')};
    EXPECT_EQ(retentionChunks({lines[0], huge, lines[1]}), QList<QList<RetentionLine>>({{lines[0], lines[1]}}))
        << "a line above the budget alone is left out";
}

struct ReportCase {
    const char* name;
    const char* output;
    std::optional<RetentionStats> expected;
};

void PrintTo(const ReportCase& c, std::ostream* out)
{
    *out << c.name;
}

class RetentionReport : public ::testing::TestWithParam<ReportCase> { };

TEST_P(RetentionReport, FillsTheStatisticsWithDefaultsForWhatIsMissing)
{
    EXPECT_EQ(parseRetentionOutput(QString::fromUtf8(GetParam().output)), GetParam().expected);
}

RetentionStats stats(qint64 size,
                     qint64 cap,
                     qint64 count,
                     std::optional<QString> oldest,
                     std::optional<QString> newest,
                     QString path,
                     std::optional<QString> evicted,
                     qint64 appended)
{
    return RetentionStats{size, cap, count, oldest, newest, path, evicted, appended};
}

const QString systemFolder = u"/var/lib/oriv-danth/traffic"_s;

INSTANTIATE_TEST_SUITE_P(
    Table,
    RetentionReport,
    ::testing::Values(
        ReportCase{"full report after a banner",
                   "Welcome!\nkey=value\n__KESTROV_RETENTION__\npath=/home/a/.oriv-danth/traffic\nsize=5120\n"
                   "cap=10737418240\ncount=3\noldest=2026-03-01\nnewest=2026-03-10\nevicted=2026-02-28\nappended=7\n",
                   stats(5120,
                         10737418240,
                         3,
                         u"2026-03-01"_s,
                         u"2026-03-10"_s,
                         u"/home/a/.oriv-danth/traffic"_s,
                         u"2026-02-28"_s,
                         7)},
        ReportCase{"empty values and missing keys",
                   "__KESTROV_RETENTION__\npath=/srv/t\nsize=0\ncap=1\ncount=0\noldest=\nnewest=\nappended=0\n",
                   stats(0, 1, 0, std::nullopt, std::nullopt, u"/srv/t"_s, std::nullopt, 0)},
        ReportCase{"numbers that do not read",
                   "__KESTROV_RETENTION__\nsize=12kB\ncount=1.5\nappended=99999999999999999999\ncap=\n",
                   stats(0, 10737418240, 0, std::nullopt, std::nullopt, systemFolder, std::nullopt, 0)},
        ReportCase{"signs, blanks, leading = and repeated keys",
                   "__KESTROV_RETENTION__\n==size=+5\n count \t= -2 \nappended=1\nappended=3\nno equals sign\n"
                   "=\npath= \t\nnewest= 2026-03-10 \n",
                   stats(5, 10737418240, -2, std::nullopt, u"2026-03-10"_s, systemFolder, std::nullopt, 3)},
        ReportCase{"denied", "__KESTROV_RETENTION_DENIED__\n",
                   stats(0, 10737418240, 0, std::nullopt, std::nullopt, u"denied"_s, std::nullopt, 0)},
        ReportCase{"only a shell error", "bash: line 1: syntax error near unexpected token\n", std::nullopt},
        ReportCase{"nothing", "", std::nullopt}));

// What the script reports after appending `appended` lines.
QString report(qsizetype appended, const QString& evicted = {})
{
    return u"__KESTROV_RETENTION__\npath=/var/lib/oriv-danth/traffic\nsize=100\ncap=4096\ncount=1\n"
           u"oldest=2026-03-10\nnewest=2026-03-10\nevicted=%1\nappended=%2\n"_s.arg(evicted)
               .arg(appended);
}

// The step over a fake runner that answers each retention script as the real one would report it:
// every payload line appended, unless the test says otherwise.
class RetentionStep : public ::testing::Test {
protected:
    RetentionStep()
    {
        m_server.connectTimeoutSeconds = 2; // the time-out's floor of 8 s holds
    }

    std::optional<RetentionStats> persist(const QList<SSHAuthEvent>& events, std::optional<QString> country = u"DE"_s)
    {
        CollectionContext context{
            m_runner, {}, KeychainPasswordStore(std::make_shared<InMemorySecretStore>()), &m_cache};
        context.sshAccess.retentionCapBytes = 4096;
        context.retentionMemory = &m_memory;
        m_before = m_runner->calls().size();
        return waitForResult(persistRetention(context, events, country, m_server));
    }

    // The payload lines of each command of the last persist().
    QList<QStringList> sent() const
    {
        QList<QStringList> payloads;
        const QList<FakeRunner::Call> calls = m_runner->calls();
        for (qsizetype i = m_before; i < calls.size(); ++i)
            payloads << payloadOf(calls[i]);
        return payloads;
    }

    static QString jsonOf(const SSHAuthEvent& e) { return retentionLine(e).value(); }

    std::function<CommandOutput(const QStringList& payload)> m_answer
        = [](const QStringList& payload) { return CommandOutput(report(payload.size())); };
    std::shared_ptr<FakeRunner> m_runner
        = std::make_shared<FakeRunner>([this](const FakeRunner::Call& call) { return m_answer(payloadOf(call)); });
    PublicIPCache m_cache;
    RetentionAppendMemory m_memory;
    ServerConfig m_server = kestrov::test::exampleServer();
    qsizetype m_before = 0;

    const SSHAuthEvent failed = event(u"failed"_s, u"198.51.100.9"_s, 0.55);
    const SSHAuthEvent routine = event(u"success"_s, u"192.0.2.10"_s, 0.0, u"DE"_s);
    const SSHAuthEvent invalid = event(u"invalid_user"_s, u"203.0.113.5"_s, 0.75);
};

TEST_F(RetentionStep, AppendsOnlyNotableEventsThatAreNewOrChanged)
{
    const std::optional<RetentionStats> first = persist({failed, routine, invalid});
    EXPECT_EQ(sent(), QList<QStringList>({{jsonOf(failed), jsonOf(invalid)}}));
    EXPECT_EQ(first, parseRetentionOutput(report(2)));
    const FakeRunner::Call call = m_runner->calls().value(0);
    const QString mark = markOf(scriptOf(call.command));
    EXPECT_EQ(mark.size(), 32);
    EXPECT_EQ(call.command, telemetryCommandLine(retentionScript(4096, mark), false, false, 8));
    EXPECT_EQ(call.remoteInput, retentionInput({{failed.id, jsonOf(failed)}, {invalid.id, jsonOf(invalid)}}, mark));
    EXPECT_EQ(call.timeoutSeconds, 8.0);

    // The same log window again: nothing to append, the folder is still trimmed and measured.
    EXPECT_EQ(persist({failed, routine, invalid}).value().appendedThisCycle, 0);
    EXPECT_EQ(sent(), QList<QStringList>({{}}));

    SSHAuthEvent again = failed;
    again.attemptCount = 2;
    again.threatScore = 0.58;
    persist({again, invalid});
    EXPECT_EQ(sent(), QList<QStringList>({{jsonOf(again)}}));

    // An event that left the window and comes back is new again.
    persist({again});
    EXPECT_EQ(sent(), QList<QStringList>({{}}));
    persist({again, invalid});
    EXPECT_EQ(sent(), QList<QStringList>({{jsonOf(invalid)}}));

    // Another account of the same server may write to another folder.
    m_server.sudoEnabled = true;
    persist({again, invalid});
    EXPECT_EQ(sent(), QList<QStringList>({{jsonOf(again), jsonOf(invalid)}}));
}

struct FailureCase {
    const char* name;
    CommandOutput answer;
    std::optional<RetentionStats> result;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class RetentionFailure : public RetentionStep, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(RetentionFailure, KeepsTheEventsForTheNextPass)
{
    m_answer = [this](const QStringList&) { return GetParam().answer; };
    EXPECT_EQ(persist({failed}), GetParam().result);

    m_answer = [](const QStringList& payload) { return CommandOutput(report(payload.size())); };
    EXPECT_EQ(persist({failed}).value().appendedThisCycle, 1);
    EXPECT_EQ(sent(), QList<QStringList>({{jsonOf(failed)}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    RetentionFailure,
    ::testing::Values(
        FailureCase{"time-out", std::unexpected(RunnerError::ssh(SSHError::timeout())), std::nullopt},
        FailureCase{"no marker", u"bash: syntax error\n"_s, std::nullopt},
        FailureCase{"denied", u"__KESTROV_RETENTION_DENIED__\n"_s,
                    RetentionStats{0, 10737418240, 0, {}, {}, u"denied"_s, {}, 0}},
        FailureCase{
            "append failed", CommandOutput(report(0)),
            RetentionStats{100, 4096, 1, u"2026-03-10"_s, u"2026-03-10"_s, u"/var/lib/oriv-danth/traffic"_s, {}, 0}}));

TEST_F(RetentionStep, ALargePayloadGoesOutInSeveralScriptsOneAfterAnother)
{
    QList<SSHAuthEvent> events;
    QStringList all;
    for (int i = 0; i < 150; ++i) {
        SSHAuthEvent e = event(u"failed"_s, u"198.51.100.%1"_s.arg(i), 0.55);
        e.rawLine = hostileText.repeated(40);
        events << e;
        all << jsonOf(e);
    }
    int run = 0;
    m_answer = [&run](const QStringList& payload) {
        ++run;
        return CommandOutput(report(payload.size(), run == 1 ? u"2026-01-01"_s : QString()));
    };
    m_server.sudoEnabled = true;
    m_server.sudoPassword = u"pw"_s;

    const std::optional<RetentionStats> result = persist(events);

    const QList<QStringList> payloads = sent();
    EXPECT_GT(payloads.size(), 2);
    QStringList joined;
    for (const QStringList& payload : payloads)
        joined += payload;
    EXPECT_EQ(joined, all);
    for (const FakeRunner::Call& call : m_runner->calls()) {
        EXPECT_LT(call.command.toUtf8().size(), argumentLimit);
        EXPECT_TRUE(call.remoteInput.value_or(QString()).startsWith(u"pw\n"_s + markOf(scriptOf(call.command)) + u'\n'))
            << "the sudo password, then the mark and the payload";
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->appendedThisCycle, 150);
    EXPECT_EQ(result->lastEvictedDay, u"2026-01-01") << "the last day any of the scripts evicted";

    // A later script that fails leaves the pass without statistics; what went out before is kept.
    for (SSHAuthEvent& e : events)
        e.attemptCount = 2;
    run = 0;
    m_answer = [&run](const QStringList& payload) {
        return ++run == 2 ? CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout())))
                          : CommandOutput(report(payload.size()));
    };
    EXPECT_EQ(persist(events), std::nullopt);
    const qsizetype firstChunk = sent().value(0).size();
    ASSERT_EQ(sent().size(), 2) << "no script after the failed one";
    m_answer = [](const QStringList& payload) { return CommandOutput(report(payload.size())); };
    EXPECT_EQ(persist(events).value().appendedThisCycle, 150 - firstChunk);
}

} // namespace
