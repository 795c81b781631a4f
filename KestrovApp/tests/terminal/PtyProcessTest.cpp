// Real children on real pseudo-terminals: /bin/sh scripts whose output is read back through the screen.
#include "support/PtyTestSupport.h"

#include "terminal/ChildWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrov;
using kestrov::test::PtySession;
using kestrov::test::PtyTest;

namespace {

using TerminalPty = PtyTest;

TEST_F(TerminalPty, TitleAndDirectoryReportsReachTheScreen)
{
    PtySession session;
    QSignalSpy titles(&session.screen, &TerminalScreen::titleChanged);
    QList<std::optional<QString>> directories;
    QObject::connect(&session.screen, &TerminalScreen::directoryChanged,
                     [&](const std::optional<QString>& directory) { directories << directory; });
    ASSERT_TRUE(session.startShell(QStringLiteral(R"(printf '\033]0;gpu01: ~\007'
printf '\033]2;Lab — training\007'
printf '\033]7;file://gpu01/home/ana/runs%%20v2\033\\'
printf '\033]7;\007'
printf 'done')")));
    ASSERT_TRUE(session.waitForEnd());

    EXPECT_EQ(*session.ended, 0);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0][0].toString(), u"gpu01: ~");
    EXPECT_EQ(titles[1][0].toString(), u"Lab — training");
    EXPECT_EQ(directories, (QList<std::optional<QString>>{QString("/home/ana/runs v2"), std::nullopt}));
    EXPECT_EQ(session.screen.title(), u"Lab — training");
    EXPECT_EQ(session.screenLines(), (QStringList{"done"}));
}

TEST_F(TerminalPty, TheChildReadsTheSizeItWasLastGiven)
{
    PtySession session(80, 24);
    ASSERT_TRUE(session.startShell(QStringLiteral("stty size; read answer; stty size")));
    ASSERT_TRUE(session.waitForOutput("24 80"));

    session.pty.resize(100, 30);
    session.screen.resize(100, 30);
    ASSERT_TRUE(session.pty.write("\n"));
    ASSERT_TRUE(session.waitForEnd());

    EXPECT_EQ(session.screenLines(), (QStringList{"24 80", "", "30 100"}));
    EXPECT_EQ(session.pty.columns(), 100);
    EXPECT_EQ(session.pty.rows(), 30);
}

struct EndCase {
    const char* script;
    int exitCode;
};

class TerminalPtyEnd : public PtyTest, public ::testing::WithParamInterface<EndCase> { };

// Death by a signal reads as 128 + its number, as shells report it.
TEST_P(TerminalPtyEnd, ReportsTheExitCodeOnceReaped)
{
    PtySession session;
    QSignalSpy finished(&session.pty, &PtyProcess::finished);
    ASSERT_TRUE(session.startShell(QString::fromUtf8(GetParam().script)));
    EXPECT_TRUE(session.pty.isRunning());
    ASSERT_TRUE(session.waitForEnd());

    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(*session.ended, GetParam().exitCode);
    EXPECT_EQ(session.pty.exitCode(), GetParam().exitCode);
    EXPECT_FALSE(session.pty.isRunning());
    EXPECT_FALSE(session.pty.write("late\n"));
}

INSTANTIATE_TEST_SUITE_P(Scripts,
                         TerminalPtyEnd,
                         ::testing::Values(EndCase{"true", 0},
                                           EndCase{"echo bye; exit 3", 3},
                                           EndCase{"kill -TERM $$", 128 + SIGTERM},
                                           EndCase{"kill -KILL $$", 128 + SIGKILL},
                                           EndCase{"exit 255", 255}));

TEST_F(TerminalPty, OutputWrittenJustBeforeTheEndIsDeliveredBeforeFinished)
{
    PtySession session;
    QByteArray outputAtEnd;
    QObject::connect(&session.pty, &PtyProcess::finished, [&] { outputAtEnd = session.output; });
    ASSERT_TRUE(session.startShell(QStringLiteral("i=0; while [ $i -lt 200 ]; do echo line $i; i=$((i+1)); done; "
                                                  "printf 'last words'; exit 4")));
    ASSERT_TRUE(session.waitForEnd());

    EXPECT_TRUE(outputAtEnd.endsWith("line 199\r\nlast words"));
    EXPECT_EQ(session.screen.lineText(23), u"last words");
}

TEST_F(TerminalPty, AProgramThatCannotRunEndsWith127AndSaysSo)
{
    PtySession session;
    ASSERT_TRUE(session.pty
                    .start(QStringLiteral("/nonexistent/ssh"), {},
                           TerminalEnvironment::defaultEnvironment(QStringLiteral("xterm-256color"), true))
                    .has_value());
    ASSERT_TRUE(session.waitForEnd());

    EXPECT_EQ(*session.ended, 127);
    EXPECT_EQ(session.screenLines(), (QStringList{"Could not run /nonexistent/ssh"}));
}

TEST_F(TerminalPty, TheChildGetsExactlyTheGivenArgumentsAndEnvironment)
{
    PtySession session;
    ASSERT_TRUE(session.pty
                    .start(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral(R"(printf '%s|%s|%s|%s' "$0" "$1" "$TERM" "$ONLY")"),
                            QStringLiteral("name with space"), QStringLiteral("$HOME")},
                           {QStringLiteral("TERM=xterm-256color"), QStringLiteral("ONLY=this")})
                    .has_value());
    ASSERT_TRUE(session.waitForEnd());

    EXPECT_EQ(session.screenLines(), (QStringList{"name with space|$HOME|xterm-256color|this"}));
}

TEST_F(TerminalPty, ALargeCatArrivesWholeAndInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const int lineCount = 20'000;
    QByteArray log;
    for (int i = 1; i <= lineCount; ++i)
        log += QByteArray("step ") + QByteArray::number(i) + " loss 0.0421 \033[32mok\033[0m\n";
    QFile file(folder.filePath(QStringLiteral("train.log")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(log);
    file.close();

    PtySession session(80, 24);
    ASSERT_TRUE(session.startShell(QStringLiteral("cat '%1'").arg(file.fileName())));
    ASSERT_TRUE(session.waitForEnd(60000));

    // The terminal turns each "\n" into "\r\n".
    EXPECT_EQ(session.output.size(), log.size() + lineCount);
    EXPECT_EQ(session.screen.lineText(22), u"step 20000 loss 0.0421 ok");
    EXPECT_EQ(session.screen.lineText(0), u"step 19978 loss 0.0421 ok");
    EXPECT_EQ(session.screen.lineText(-1), u"step 19977 loss 0.0421 ok");
    EXPECT_EQ(session.screen.scrollbackLines(), TerminalScreen::defaultScrollbackLines);
    EXPECT_EQ(session.screen.lineText(-int(TerminalScreen::defaultScrollbackLines)), u"step 9978 loss 0.0421 ok");
    EXPECT_EQ(session.screen.cell(-1, 23).text, u"o");
    EXPECT_FALSE(session.screen.cell(-1, 23).foreground.isDefault);
    EXPECT_EQ(session.screen.cursor(), QPoint(0, 23));
}

TEST_F(TerminalPty, WritesTheTerminalCannotTakeAtOnceAreQueuedInOrder)
{
    PtySession session;
    ASSERT_TRUE(session.startShell(QStringLiteral("stty raw -echo; echo ready; head -c 300000 | cksum")));
    ASSERT_TRUE(session.waitForOutput("ready"));
    QByteArray input;
    for (int i = 0; input.size() < 300000; ++i)
        input += QByteArray::number(i) + ' ';
    input.truncate(300000);

    EXPECT_TRUE(session.pty.write(input.first(100000)));
    EXPECT_TRUE(session.pty.write(input.sliced(100000)));
    ASSERT_TRUE(session.waitForEnd());

    QTemporaryDir folder;
    QFile copy(folder.filePath(QStringLiteral("input")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(input);
    copy.close();
    PtySession reference;
    ASSERT_TRUE(reference.startShell(QStringLiteral("cksum < '%1'").arg(copy.fileName())));
    ASSERT_TRUE(reference.waitForEnd());
    // Raw mode: no carriage return after "ready", so the sum starts further right.
    EXPECT_EQ(session.screenLines().last().trimmed(), reference.screenLines().last());
}

TEST_F(TerminalPty, StartingTwiceIsRefusedAndAFinishedProcessStartsAgain)
{
    PtySession session;
    ASSERT_TRUE(session.startShell(QStringLiteral("read answer; exit 5")));
    EXPECT_FALSE(session.startShell(QStringLiteral("exit 0")));
    const pid_t first = session.pty.processId();
    ASSERT_TRUE(session.pty.write("\n"));
    ASSERT_TRUE(session.waitForEnd());
    EXPECT_EQ(*session.ended, 5);

    session.ended.reset();
    ASSERT_TRUE(session.startShell(QStringLiteral("echo again; exit 6")));
    EXPECT_NE(session.pty.processId(), first);
    EXPECT_EQ(session.pty.exitCode(), std::nullopt);
    ASSERT_TRUE(session.waitForEnd());
    EXPECT_EQ(*session.ended, 6);
    EXPECT_EQ(session.screen.lineText(1), u"again");
}

struct HangUpCase {
    const char* name;
    const char* script;
    int exitCode;
};

class TerminalPtyTerminate : public PtyTest, public ::testing::WithParamInterface<HangUpCase> { };

// A child that ignores the hang-up is killed once the grace period is over.
TEST_P(TerminalPtyTerminate, EndsTheChildAndReportsHowItDied)
{
    PtySession session;
    ASSERT_TRUE(session.startShell(QString::fromUtf8(GetParam().script)));
    ASSERT_TRUE(session.waitForOutput("ready"));
    QElapsedTimer clock;
    clock.start();

    session.pty.terminate();
    EXPECT_TRUE(session.pty.isRunning());
    EXPECT_FALSE(session.pty.write("ignored\n"));
    ASSERT_TRUE(session.waitForEnd());

    EXPECT_EQ(*session.ended, GetParam().exitCode);
    if (GetParam().exitCode == 128 + SIGKILL) {
        EXPECT_GE(clock.elapsed(), ChildWatch::hangUpGrace.count() - 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Children,
                         TerminalPtyTerminate,
                         ::testing::Values(HangUpCase{"HangsUp", "echo ready; sleep 30", 128 + SIGHUP},
                                           HangUpCase{"IgnoresHangUp",
                                                      "trap '' HUP; echo ready; while :; do sleep 0.1; done",
                                                      128 + SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalPty, DestroyingTheObjectEndsAndReapsARunningChild)
{
    for (const char* script : {"echo ready; sleep 30", "trap '' HUP; echo ready; while :; do sleep 0.1; done"}) {
        auto session = std::make_unique<PtySession>();
        ASSERT_TRUE(session->startShell(QString::fromUtf8(script)));
        ASSERT_TRUE(session->waitForOutput("ready"));
        const pid_t pid = session->pty.processId();

        session.reset();

        // Until it is reaped (even as a zombie) the child keeps its /proc entry.
        const QString entry = QStringLiteral("/proc/%1").arg(pid);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(entry); }, 5000)) << script;
    }
}

} // namespace

namespace {

// The child takes nothing for a moment, then copies all it reads into a file. Keys written meanwhile wait
// in the queue, in order; an answer offered while more than a few KiB wait is dropped, one offered on a
// short queue goes out behind the keys.
TEST_F(TerminalPty, AnswersAreDroppedWhileKeysWaitAndKeysKeepTheirOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("input"));
    const QString go = folder.filePath(QStringLiteral("go"));
    PtySession session;
    ASSERT_TRUE(session.startShell(
        QStringLiteral("stty raw -echo; printf ready; while [ ! -e '%1' ]; do sleep 0.05; done; exec cat > '%2'")
            .arg(go, input)));
    ASSERT_TRUE(session.waitForOutput("ready"));

    QByteArray keys;
    for (int line = 0; keys.size() < 256 * 1024; ++line)
        keys += QByteArray::number(line).rightJustified(15, '0') + '\n';
    ASSERT_TRUE(session.pty.write(keys));
    ASSERT_GT(session.pty.pendingInput(), PtyProcess::answerQueueLimit);
    EXPECT_FALSE(session.pty.writeAnswer("\x1b[1;1R"));
    EXPECT_TRUE(session.pty.write("end"));

    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.pty.pendingInput() == 0; }, 10000));
    EXPECT_TRUE(session.pty.writeAnswer("\x1b[2;2R"));
    QByteArray received;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(input);
            if (file.open(QIODevice::ReadOnly))
                received = file.readAll();
            return received.endsWith("R");
        },
        10000));
    EXPECT_TRUE(received == keys + "end\x1b[2;2R") << received.size() << " bytes";
    session.pty.terminate();
    ASSERT_TRUE(session.waitForEnd());
}

} // namespace
