// The streamer with a stand-in ssh that runs the remote loop in a local shell, with HOME in a
// temporary folder: its own lines, duplicates, reconnects and stopping, without a network.
#include "QtPrinting.h"

#include "Eventually.h"
#include "TestFiles.h"
#include "stream/StatusStreamer.h"
#include "support/ChildProcesses.h"
#include "support/StreamFixture.h"
#include "text/ShellQuote.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// Every stand-in child runs the loop text, which names the status file.
const QString loopMarker = QStringLiteral("quarn-status.json");

class StatusStreamerLocal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    void TearDown() override
    {
        streamer.reset();
        EXPECT_TRUE(eventually([] { return childProcesses(loopMarker).isEmpty(); }, 5s))
            << "a child outlived its streamer";
    }

    // A stand-in ssh that runs `script` with the remote loop as "$1" and HOME in the test's folder.
    QString standIn(const QByteArray& script)
    {
        const QString path = m_home.filePath(QStringLiteral("ssh"));
        const QByteArray text = "#!/bin/bash\nHOME=" + ShellQuote::quoted(m_home.path()).toUtf8()
            + "; export HOME\nset -- \"${@: -1}\"\n" + script + "\n";
        EXPECT_TRUE(writeFile(path, text));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The remote loop itself, run locally.
    QString loopStandIn() { return standIn("exec /bin/sh -c \"$1\""); }

    void start(const QString& ssh, double baseDelay = 0.05)
    {
        streamer = std::make_unique<StatusStreamer>(QStringLiteral("quarn"), StatusStreamerOptions{ssh, baseDelay});
        streamer->onStatus = deliveries.receiver();
        ASSERT_TRUE(streamer->start().has_value());
    }

    QString statusPath() const { return m_home.filePath(QStringLiteral(".cache/quarn-status.json")); }

    // Writes the document in place, with its modification time at `seconds` since 1970 when given.
    void writeStatus(const QByteArray& bytes, std::optional<double> seconds = std::nullopt)
    {
        QDir().mkpath(m_home.filePath(QStringLiteral(".cache")));
        QFile file(statusPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        if (seconds) {
            const timespec time{
                static_cast<time_t>(*seconds),
                static_cast<long>((*seconds - static_cast<double>(static_cast<time_t>(*seconds))) * 1e9)};
            const timespec both[2] = {time, time};
            ASSERT_EQ(::utimensat(AT_FDCWD, statusPath().toLocal8Bit().constData(), both, 0), 0);
        }
    }

    bool delivered(int count) const
    {
        return eventually([&] { return deliveries.timestamps().size() >= count; }, 10s);
    }

    QString folder() const { return m_home.path(); }

    std::unique_ptr<StatusStreamer> streamer;
    Deliveries deliveries;

private:
    QTemporaryDir m_home;
};

TEST_F(StatusStreamerLocal, DeliversEachNewDocumentOnceAndSkipsRepeatsAndBrokenOnes)
{
    writeStatus(statusFile(1));
    start(loopStandIn());
    ASSERT_TRUE(delivered(1));
    writeStatus(statusFile(1)); // rewritten, unchanged
    writeStatus("{\"schema_version\": 2, \"host\":"); // half written
    std::this_thread::sleep_for(600ms);
    writeStatus(statusFile(2));
    ASSERT_TRUE(delivered(2));
    std::this_thread::sleep_for(600ms);
    EXPECT_THAT(deliveries.timestamps(), ElementsAre(1, 2));
}

TEST_F(StatusStreamerLocal, TwoRewritesWithinOneSecondAreBothDelivered)
{
    writeStatus(statusFile(1), 1'800'000'000.1);
    start(loopStandIn());
    ASSERT_TRUE(delivered(1));
    writeStatus(statusFile(2), 1'800'000'000.6);
    EXPECT_TRUE(delivered(2)) << "the second rewrite of the same second was held back";
}

TEST_F(StatusStreamerLocal, AfterItsChildDiesItReconnectsWithoutRepeatingTheDocument)
{
    writeStatus(statusFile(1));
    start(loopStandIn());
    ASSERT_TRUE(delivered(1));
    const QList<pid_t> first = childProcesses(loopMarker);
    ASSERT_EQ(first.size(), 1);
    ::kill(first.first(), SIGKILL);
    ASSERT_TRUE(eventually(
        [&] {
            const QList<pid_t> now = childProcesses(loopMarker);
            return now.size() == 1 && now.first() != first.first();
        },
        5s));
    std::this_thread::sleep_for(600ms); // the new child has printed the current file by now
    writeStatus(statusFile(2));
    ASSERT_TRUE(delivered(2));
    EXPECT_THAT(deliveries.timestamps(), ElementsAre(1, 2));
}

TEST_F(StatusStreamerLocal, APartialLineOfADeadChildDoesNotSpoilTheNextConnectionsDocument)
{
    writeStatus(statusFile(7));
    // The first child dies in the middle of a line; the ones after it print the file and stay.
    start(standIn("if [ ! -e \"$HOME/died\" ]; then touch \"$HOME/died\"; printf '{\"schema_ver'; exit 255; fi\n"
                  "exec /bin/sh -c \"$1\""));
    EXPECT_TRUE(delivered(1));
    EXPECT_THAT(deliveries.timestamps(), ElementsAre(7));
}

TEST_F(StatusStreamerLocal, WaitsLongerAfterEachFailureAndNoLongerOnceADocumentArrives)
{
    const QString starts = folder() + QStringLiteral("/starts");
    // Each child notes when it started and fails at once: waits of 0.1, 0.2, 0.4 and 0.8 s.
    start(standIn("date +%s.%N >>" + ShellQuote::quoted(starts).toUtf8() + "; exit 255"), 0.1);
    ASSERT_TRUE(eventually([&] { return readAll(starts).count('\n') >= 5; }, 15s));
    streamer->stop();
    QList<double> times;
    for (const QByteArray& line : readAll(starts).split('\n'))
        if (!line.isEmpty())
            times << line.toDouble();
    ASSERT_GE(times.size(), 5);
    EXPECT_GE(times[4] - times[3], 0.7) << "the fourth wait is 0.8 s";
    EXPECT_GE(times[3] - times[2], 0.35) << "the third wait is 0.4 s";
}

TEST_F(StatusStreamerLocal, ANewDocumentPutsTheWaitBackToItsStart)
{
    const QString starts = folder() + QStringLiteral("/starts");
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/doc"), statusFile(1)));
    // Each child brings a new document and ends: every wait stays at 0.2 s (without the documents
    // the six starts would take 0.2 + 0.4 + 0.8 + 1.6 + 3.2 s).
    start(standIn("date +%s%N >>" + ShellQuote::quoted(starts).toUtf8() + "\nn=$(wc -l <"
                  + ShellQuote::quoted(starts).toUtf8() + ")\n" + "printf '%s\\n' \"$(tr -d '\\n' <"
                  + ShellQuote::quoted(folder() + "/doc").toUtf8()
                  + " | sed \"s/\\\"ts\\\": *1/\\\"ts\\\": $n/\")\"; exit 255"),
          0.2);
    ASSERT_TRUE(delivered(6));
    streamer->stop();
    // Judged from the children's own start times, so a slow machine's process starts do not count
    // against the wait: without the resets the wait before the sixth start would be 3.2 s.
    QList<qint64> nanoseconds;
    for (const QByteArray& line : readAll(starts).split('\n'))
        if (!line.isEmpty())
            nanoseconds << line.toLongLong();
    ASSERT_GE(nanoseconds.size(), 6);
    EXPECT_LT(nanoseconds[5] - nanoseconds[4], 1'600'000'000) << "the wait before the sixth start grew";
}

TEST_F(StatusStreamerLocal, StopEndsTheChildAndEveryReconnect)
{
    writeStatus(statusFile(1));
    start(loopStandIn());
    ASSERT_TRUE(delivered(1));
    streamer->stop();
    EXPECT_TRUE(eventually([] { return childProcesses(loopMarker).isEmpty(); }, 5s));
    writeStatus(statusFile(2));
    std::this_thread::sleep_for(500ms);
    EXPECT_THAT(deliveries.timestamps(), ElementsAre(1));
    EXPECT_TRUE(streamer->start().has_value());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(childProcesses(loopMarker).isEmpty()) << "start() after stop() started a child";
}

TEST_F(StatusStreamerLocal, StopDuringTheWaitForAReconnectStartsNothing)
{
    const QString starts = folder() + QStringLiteral("/starts");
    start(standIn("echo started >>" + ShellQuote::quoted(starts).toUtf8() + "; exit 255"), 1.0);
    ASSERT_TRUE(eventually([&] { return readAll(starts).count('\n') == 1; }, 5s));
    streamer->stop();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(readAll(starts).count('\n'), 1);
}

TEST_F(StatusStreamerLocal, DroppingTheStreamerEndsItsChild)
{
    writeStatus(statusFile(1));
    start(loopStandIn());
    ASSERT_TRUE(delivered(1));
    streamer.reset();
    EXPECT_TRUE(eventually([] { return childProcesses(loopMarker).isEmpty(); }, 5s));
}

TEST(StatusStreamer, SSHArgumentsAndAHostileHost)
{
    const QStringList arguments = StatusStreamer::sshArguments(QStringLiteral("quarn"));
    EXPECT_EQ(arguments.mid(0, 11),
              (QStringList{"-o", "BatchMode=yes", "-o", "ConnectTimeout=4", "-o", "ServerAliveInterval=15", "-o",
                           "ServerAliveCountMax=2", "-T", "-C", "quarn"}));
    ASSERT_EQ(arguments.size(), 12);
    EXPECT_EQ(arguments.last(),
              QStringLiteral("l=; n=0; while :; do m=$(stat -c '%.9Y %s %i' ~/.cache/quarn-status.json 2>/dev/null); "
                             "if [ -n \"$m\" ] && [ \"$m\" != \"$l\" ]; then l=$m; tr -d '\\n' < "
                             "~/.cache/quarn-status.json; echo || exit; fi; n=$((n + 1)); if [ $n -ge 5 ]; then n=0; "
                             "echo || exit; fi; sleep 0.2; done"));

    QTemporaryDir folder;
    const QString record = folder.filePath(QStringLiteral("started"));
    const QString ssh = folder.filePath(QStringLiteral("ssh"));
    ASSERT_TRUE(writeFile(ssh, "#!/bin/sh\necho \"$@\" >>" + ShellQuote::quoted(record).toUtf8() + "\n"));
    QFile::setPermissions(ssh, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* host : {"-oProxyCommand=touch /tmp/kestrov-pwned", "", "quarn host", "quarn\n"}) {
        StatusStreamer streamer(QString::fromUtf8(host), {ssh, 0.05});
        const auto started = streamer.start();
        ASSERT_FALSE(started.has_value()) << host;
        EXPECT_THAT(started.error().toStdString(), ::testing::StartsWith("Refused")) << host;
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(QFile::exists(record)) << "a refused host reached ssh";
}

} // namespace
