// The notify request: its command line (goldens, with and without a token, with the default, an empty and a
// hostile socket path), the same command run by a real /bin/sh against a stand-in curl, the time-out and the two
// payloads.
#include "mail/NotifyRequest.h"

#include "agent/AgentPortOwnership.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

ServerConfig server(const QString& socket = QString(), qint64 port = 8765)
{
    ServerConfig config;
    config.name = u"kestrov-lab"_s;
    config.agentUnixSocket = socket;
    config.agentPort = port;
    return config;
}

TEST(NotifyCommand, WithoutATokenPostsTheFileOverTheDefaultSocketThenTheSystemPort)
{
    const QString expected
        = u"umask 077; h=; f=; trap 'rm -f -- \"$h\" \"$f\"' EXIT; trap 'exit 1' HUP INT TERM; f=$(mktemp) || exit 1; "
          "cat >\"$f\"; curl -fsS --max-time 8 -X POST -H 'Content-Type: application/json' -H 'Expect:' "
          "--data-binary @\"$f\" --unix-socket '/run/kestrov-agent/agent.sock' http://localhost/v1/notify "
          "2>/dev/null; rc=$?; case \"$rc\" in 2|4|7|22) if "_s
        + portOwnedBySystem(8765)
        + u"; then curl -fsS --max-time 8 -X POST -H 'Content-Type: application/json' -H 'Expect:' --data-binary "
          "@\"$f\" http://127.0.0.1:8765/v1/notify; rc=$?; else echo 'no agent of a system account listens on "
          "127.0.0.1:8765' >&2; fi;; esac; exit \"$rc\""_s;
    EXPECT_EQ(NotifyRequest::command(server(), std::nullopt, false), expected);
}

TEST(NotifyCommand, WithATokenReadsTheHeaderLineIntoAFileOfItsOwn)
{
    const QString command = NotifyRequest::command(server(u"/srv/agent.sock"_s), 9000, true);
    EXPECT_THAT(command.toStdString(),
                ::testing::StartsWith("umask 077; h=; f=; trap 'rm -f -- \"$h\" \"$f\"' EXIT; trap 'exit 1' HUP INT "
                                      "TERM; h=$(mktemp) && f=$(mktemp) || exit 1; IFS= read -r line || exit 1; "
                                      "printf '%s\\n' \"$line\" >\"$h\"; line=; cat >\"$f\"; curl -fsS --max-time 8 "
                                      "-X POST -H 'Content-Type: application/json' -H @\"$h\" -H 'Expect:' "
                                      "--data-binary @\"$f\" --unix-socket '/srv/agent.sock' "));
    EXPECT_EQ(command.count(u"-H @\"$h\""_s), 2);
    EXPECT_TRUE(command.contains(u"http://127.0.0.1:9000/v1/notify"_s));
    EXPECT_FALSE(command.contains(u"Authorization"_s));
}

TEST(NotifyCommand, QuotesTheSocketPathUntrimmed)
{
    EXPECT_TRUE(NotifyRequest::command(server(u" it's here "_s), std::nullopt, false)
                    .contains(u"--unix-socket ' it'\\''s here ' http://localhost/v1/notify"_s));
}

TEST(NotifyCommand, APortOutsideTheRangeIsNeverTried)
{
    for (const qint64 port : {qint64(0), qint64(-5), qint64(70000)}) {
        const QString command = NotifyRequest::command(server(QString(), port), std::nullopt, false);
        EXPECT_FALSE(command.contains(u"127.0.0.1"_s)) << port;
        EXPECT_TRUE(command.endsWith(u"rc=$?; exit \"$rc\""_s)) << port;
    }
}

struct TimeoutCase {
    qint64 connectSeconds;
    double expected;
};

class NotifyTimeout : public ::testing::TestWithParam<TimeoutCase> { };

TEST_P(NotifyTimeout, IsTheConnectTimeoutAndTenAtLeastFourteen)
{
    ServerConfig config = server();
    config.connectTimeoutSeconds = GetParam().connectSeconds;
    EXPECT_EQ(NotifyRequest::timeoutSeconds(config), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         NotifyTimeout,
                         ::testing::Values(TimeoutCase{0, 14},
                                           TimeoutCase{2, 14},
                                           TimeoutCase{4, 14},
                                           TimeoutCase{5, 15},
                                           TimeoutCase{10, 20}));

TEST(NotifyInput, CarriesTheTokenAsAHeaderLineBeforeTheJson)
{
    EXPECT_EQ(NotifyRequest::remoteInput(u"{}"_s, std::nullopt), u"{}"_s);
    EXPECT_EQ(NotifyRequest::remoteInput(u"{}"_s, u"it's"_s), u"Authorization: Bearer it's\n{}"_s);
    EXPECT_TRUE(NotifyRequest::tokenIsUsable(u"it's a token"_s));
    for (const QString& token : {u""_s, u"a\nX-Other: 1"_s, u"a\rb"_s, u"a\tb"_s, QString(QChar(0x7f))})
        EXPECT_FALSE(NotifyRequest::tokenIsUsable(token)) << token.toStdString();
}

LabDanthEvent failedRun()
{
    LabDanthEvent event;
    event.id = QUuid(u"6f1c2e0a-3b4d-4e5f-8a9b-0c1d2e3f4a5b"_s);
    event.kind = LabDanthEventKind::runFailed;
    event.serverName = u"kestrov-lab"_s;
    event.runID = QUuid(u"aa1c2e0a-3b4d-4e5f-8a9b-0c1d2e3f4a5b"_s);
    event.severity = LabDanthSeverity::critical;
    return event;
}

TEST(NotifyPayload, AnEventMailCarriesItsTagAndContext)
{
    const EmailRenderer::Rendered mail{u"[ORIV Danth] FAILED · bert"_s, u"<p>x</p>"_s, u"x"_s};
    const QByteArray payload = NotifyRequest::eventPayload(failedRun(), mail, {u"a@x"_s, u"b@x"_s});
    EXPECT_FALSE(payload.contains('\n'));
    const QJsonObject expected{{u"subject"_s, mail.subject},
                               {u"htmlBody"_s, mail.html},
                               {u"body"_s, mail.text},
                               {u"recipients"_s, QJsonArray{u"a@x"_s, u"b@x"_s}},
                               {u"tag"_s, u"lab-danth.runFailed"_s},
                               {u"context"_s,
                                QJsonObject{{u"eventID"_s, u"6F1C2E0A-3B4D-4E5F-8A9B-0C1D2E3F4A5B"_s},
                                            {u"serverName"_s, u"kestrov-lab"_s},
                                            {u"runID"_s, u"AA1C2E0A-3B4D-4E5F-8A9B-0C1D2E3F4A5B"_s},
                                            {u"kind"_s, u"runFailed"_s},
                                            {u"severity"_s, u"critical"_s}}}};
    EXPECT_EQ(QJsonDocument::fromJson(payload).object(), expected);

    LabDanthEvent serverWide = failedRun();
    serverWide.runID.reset();
    const QJsonObject context = QJsonDocument::fromJson(NotifyRequest::eventPayload(serverWide, mail, {}))
                                    .object()
                                    .value(u"context"_s)
                                    .toObject();
    ASSERT_TRUE(context.contains(u"runID"_s));
    EXPECT_TRUE(context.value(u"runID"_s).isNull());
}

TEST(NotifyPayload, AOneOffMailHasNoContext)
{
    const QJsonObject payload = QJsonDocument::fromJson(NotifyRequest::oneOffPayload(u"S"_s, u"<h2>S</h2>"_s, u"T"_s,
                                                                                     {u"a@x"_s}, u"lab-story-manual"_s))
                                    .object();
    EXPECT_EQ(payload.keys(), (QStringList{u"body"_s, u"htmlBody"_s, u"recipients"_s, u"subject"_s, u"tag"_s}));
    EXPECT_EQ(payload.value(u"tag"_s).toString(), u"lab-story-manual"_s);
}

// The command run by a real /bin/sh with a stand-in curl first on the PATH, which records its arguments and the
// header file it is given, and fails as an unreachable socket does.
class NotifyCommandInAShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"bin"_s));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"tmp"_s));
        QFile curl(m_dir.filePath(u"bin/curl"_s));
        ASSERT_TRUE(curl.open(QIODevice::WriteOnly));
        curl.write("#!/bin/sh\n"
                   "log=\"$CURL_LOG\"; last=\n"
                   "for a in \"$@\"; do printf 'arg:%s\\n' \"$a\" >>\"$log\";\n"
                   "  case \"$last$a\" in -H@*|--data-binary@*) printf 'file:' >>\"$log\"; "
                   "cat \"${a#@}\" >>\"$log\"; echo >>\"$log\";; esac; last=$a; done\n"
                   "exit \"${CURL_EXIT:-7}\"\n");
        curl.close();
        curl.setPermissions(curl.permissions() | QFileDevice::ExeOwner);
    }

    // Runs the command with `input` on its standard input, curl failing with `curlExit`; its exit status.
    int run(const QString& command, const QString& input, int curlExit = 7)
    {
        QProcess shell;
        shell.setWorkingDirectory(m_dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, m_dir.filePath(u"bin"_s) + u':' + environment.value(u"PATH"_s));
        environment.insert(u"TMPDIR"_s, m_dir.filePath(u"tmp"_s));
        environment.insert(u"CURL_LOG"_s, m_dir.filePath(u"curl.log"_s));
        environment.insert(u"CURL_EXIT"_s, QString::number(curlExit));
        shell.setProcessEnvironment(environment);
        shell.start(u"/bin/sh"_s, {u"-c"_s, command});
        EXPECT_TRUE(shell.waitForStarted());
        shell.write(input.toUtf8());
        shell.closeWriteChannel();
        EXPECT_TRUE(shell.waitForFinished(10000));
        m_stderr = QString::fromUtf8(shell.readAllStandardError());
        return shell.exitCode();
    }

    QString curlLog() const
    {
        QFile log(m_dir.filePath(u"curl.log"_s));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QStringList traces() const
    {
        return QDir(m_dir.path()).entryList({u"pwned*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    QStringList leftovers() const
    {
        return QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QString m_stderr;
};

TEST_F(NotifyCommandInAShell, AHostileSocketPathReachesCurlAsOneArgumentAndRunsNothing)
{
    const QString hostile = u"x'; touch pwned1; echo '$(touch pwned2)`touch pwned3`\"; touch pwned4 \n"_s;
    EXPECT_EQ(run(NotifyRequest::command(server(hostile, 0), std::nullopt, false), u"{\"a\":1}"_s), 7);
    EXPECT_THAT(traces(), ::testing::IsEmpty());
    const QString log = curlLog();
    EXPECT_TRUE(log.contains(u"arg:--unix-socket\narg:"_s + hostile + u"\narg:http://localhost/v1/notify\n"_s))
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"file:{\"a\":1}\n"_s)) << log.toStdString();
    EXPECT_THAT(leftovers(), ::testing::IsEmpty());
}

TEST_F(NotifyCommandInAShell, TheTokenReachesCurlOnlyThroughItsPrivateHeaderFile)
{
    const QString token = u"t0k'\"$(touch pwned5)"_s;
    run(NotifyRequest::command(server(u"/nowhere.sock"_s, 0), std::nullopt, true),
        NotifyRequest::remoteInput(u"{\"b\":2}"_s, token));
    const QString log = curlLog();
    EXPECT_TRUE(log.contains(u"arg:-H\narg:@"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"file:Authorization: Bearer "_s + token + u"\n"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"file:{\"b\":2}\n"_s)) << log.toStdString();
    // No argument carries the token; only the header file does.
    EXPECT_FALSE(log.contains(u"arg:Authorization"_s)) << log.toStdString();
    EXPECT_THAT(traces(), ::testing::IsEmpty());
    EXPECT_THAT(leftovers(), ::testing::IsEmpty());
}

// The agent's port is tried after the socket only when curl's code shows nothing reached the agent; after a code
// that leaves the mail possibly delivered, the command ends with that code. No agent listens on the port here, so a
// try shows as the port check's line on standard error (port 1 belongs to no one on a test machine).
TEST_F(NotifyCommandInAShell, ThePortIsTriedOnlyWhenNothingWasSentOverTheSocket)
{
    const struct {
        int curlExit;
        bool portTried;
    } cases[] = {
        {2, true}, {4, true}, {7, true}, {22, true}, {0, false}, {6, false}, {28, false}, {52, false}, {56, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curlExit);
        const int status = run(NotifyRequest::command(server(u"/nowhere.sock"_s, 1), std::nullopt, false),
                               u"{\"c\":3}"_s, c.curlExit);
        EXPECT_EQ(m_stderr.contains(u"no agent of a system account listens on 127.0.0.1:1"_s), c.portTried)
            << m_stderr.toStdString();
        if (!c.portTried) {
            EXPECT_EQ(status, c.curlExit);
        }
        EXPECT_THAT(leftovers(), ::testing::IsEmpty());
    }
}

} // namespace
