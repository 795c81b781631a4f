// The streamer over ssh to the lab's server, against a status file that the lab account rewrites.
#include "QtPrinting.h"

#include "Eventually.h"
#include "stream/StatusStreamer.h"
#include "support/ChildProcesses.h"
#include "support/LabGateway.h"
#include "support/StreamFixture.h"
#include "text/ShellQuote.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

#include <signal.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

class OnLabStatusStreamer : public OnLabGatewayTest {
protected:
    void TearDown() override
    {
        if (streamer) {
            streamer.reset();
            EXPECT_TRUE(eventually([&] { return children().isEmpty(); }, 5s)) << "an ssh child outlived its streamer";
        }
        OnLabGatewayTest::TearDown();
    }

    // The ssh children of this test: their remote command names the test's folder.
    QList<pid_t> children() const { return childProcesses(folderName()); }

    // Rewrites the status file on the server, as the server's own program does.
    void writeStatus(const QByteArray& bytes)
    {
        shellOrFail(QStringLiteral("mkdir -p %1/.cache && printf '%s' %2 >%1/.cache/quarn-status.json.new && "
                                   "mv %1/.cache/quarn-status.json.new %1/.cache/quarn-status.json")
                        .arg(folderName(), ShellQuote::quoted(QString::fromUtf8(bytes))));
    }

    // The remote loops of this test's connections, as the server lists them. The pattern's "[t]" keeps it from
    // matching the shell that runs pgrep.
    QList<qint64> remoteLoops() const
    {
        QString pattern = folderName() + QStringLiteral("; export HOME; l=");
        pattern.replace(QStringLiteral("test-"), QStringLiteral("tes[t]-"));
        const ProcessLaunchOutcome listed
            = shell(QStringLiteral("pgrep -u \"$(id -u)\" -f -- ") + ShellQuote::quoted(pattern));
        QList<qint64> pids;
        if (listed) {
            for (const QString& line : listed->standardOutput.split(u'\n', Qt::SkipEmptyParts))
                pids.append(line.trimmed().toLongLong());
        }
        return pids;
    }

    bool delivered(int count) const
    {
        return eventually([&] { return deliveries.timestamps().size() >= count; }, 20s);
    }

    std::unique_ptr<StatusStreamer> streamer;
    Deliveries deliveries;
};

TEST_F(OnLabStatusStreamer, FollowsTheFileAcrossRewritesAndALostConnectionUntilStopped)
{
    writeStatus(statusFile(1));
    streamer = std::make_unique<StatusStreamer>(host(), StatusStreamerOptions{sshWrapperWithHomeInFolder(), 0.2});
    streamer->onStatus = deliveries.receiver();
    ASSERT_TRUE(streamer->start().has_value());
    ASSERT_TRUE(delivered(1)) << "the current document arrives on start";

    writeStatus(statusFile(1)); // the same document again
    writeStatus("{\"schema_version\": 2, \"host\": \"quarn\""); // a broken one
    std::this_thread::sleep_for(1s);
    writeStatus(statusFile(2));
    ASSERT_TRUE(delivered(2));

    const QList<pid_t> first = children();
    ASSERT_EQ(first.size(), 1);
    ::kill(first.first(), SIGKILL);
    ASSERT_TRUE(eventually(
        [&] {
            const QList<pid_t> now = children();
            return now.size() == 1 && now.first() != first.first();
        },
        10s))
        << "no new ssh child after the first was killed";
    std::this_thread::sleep_for(2s); // connected, and the repeated document skipped
    writeStatus(statusFile(3));
    ASSERT_TRUE(delivered(3));

    streamer->stop();
    EXPECT_TRUE(eventually([&] { return children().isEmpty(); }, 5s)) << "the ssh child outlived stop()";
    writeStatus(statusFile(4));
    std::this_thread::sleep_for(1s);
    EXPECT_THAT(deliveries.timestamps(), ElementsAre(1, 2, 3));
}

TEST_F(OnLabStatusStreamer, TheRemoteLoopEndsSoonAfterItsConnectionDropsWhileTheFileStaysTheSame)
{
    writeStatus(statusFile(1));
    // A long first wait: no new connection starts while the old loop is watched.
    streamer = std::make_unique<StatusStreamer>(host(), StatusStreamerOptions{sshWrapperWithHomeInFolder(), 30});
    streamer->onStatus = deliveries.receiver();
    ASSERT_TRUE(streamer->start().has_value());
    ASSERT_TRUE(delivered(1));
    const QList<qint64> loops = remoteLoops();
    ASSERT_FALSE(loops.isEmpty()) << "no remote loop found on the server";

    const QList<pid_t> ssh = children();
    ASSERT_EQ(ssh.size(), 1);
    ::kill(ssh.first(), SIGKILL);
    EXPECT_TRUE(eventually(
        [&] {
            const QList<qint64> now = remoteLoops();
            return std::ranges::none_of(loops, [&](qint64 pid) { return now.contains(pid); });
        },
        5s))
        << "the remote loop outlived its connection";
}

} // namespace
