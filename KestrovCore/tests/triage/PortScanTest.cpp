#include "triage/analyzer/PortScan.h"

#include "concurrent/WaitForResult.h"
#include "support/TriageTestSupport.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// A listener whose accept queue is full: it never accepts, and the kernel drops further SYNs, so a
// connection attempt gets no answer at all (as from a filtered port) without leaving this machine.
class FullBacklogListener {
public:
    FullBacklogListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_fd, 0) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Fill the queue with connections nobody accepts; non-blocking, so a dropped SYN never waits.
        for (int i = 0; i < 8; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            (void)::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_clients.push_back(client);
        }
        ::usleep(100'000);
    }
    ~FullBacklogListener()
    {
        for (int client : m_clients)
            ::close(client);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<int> m_clients;
};

TEST(PortScan, AnOpenPortAcceptsAndAClosedOneRefuses)
{
    QTcpServer open;
    ASSERT_TRUE(open.listen(QHostAddress::LocalHost, 0));
    EXPECT_TRUE(PortScan::tryConnect(loopback, open.serverPort(), 0.5));
    EXPECT_FALSE(PortScan::tryConnect(loopback, closedLoopbackPort(), 0.5));
}

TEST(PortScan, ASilentPortCountsAsClosedAfterTheTimeOut)
{
    const FullBacklogListener silent;
    ASSERT_NE(silent.port(), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(PortScan::tryConnect(loopback, silent.port(), 0.5));
    EXPECT_GE(elapsed.elapsed(), 450);
    EXPECT_LT(elapsed.elapsed(), 3000);
}

TEST(PortScan, RefusesWhatIsNoIPv4AddressOrPort)
{
    QTcpServer open;
    ASSERT_TRUE(open.listen(QHostAddress::LocalHost, 0));
    EXPECT_FALSE(PortScan::tryConnect(u"localhost"_qs, open.serverPort(), 0.5));
    EXPECT_FALSE(PortScan::tryConnect(u"127.0.0.1.example"_qs, open.serverPort(), 0.5));
    EXPECT_FALSE(PortScan::tryConnect(loopback, 70000, 0.5));
    EXPECT_FALSE(PortScan::tryConnect(loopback, -1, 0.5));
}

// A descriptor number above 1024 cannot go into select's set; the wait must still work.
TEST(PortScan, WorksWithADescriptorAbove1024)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit previous = limit;
    if (limit.rlim_cur < 2048) {
        if (limit.rlim_max < 2048)
            GTEST_SKIP() << "the descriptor limit cannot be raised to 2048 here";
        limit.rlim_cur = 2048;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    // Occupy every number up to 1100, so the probe's socket gets a higher one.
    std::vector<int> filler;
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
        filler.push_back(fd);
        if (fd >= 1100)
            break;
    }
    QTcpServer open;
    const bool listening = open.listen(QHostAddress::LocalHost, 0);
    const FullBacklogListener silent;

    const bool openAccepted = listening && PortScan::tryConnect(loopback, open.serverPort(), 0.5);
    const bool closedAccepted = PortScan::tryConnect(loopback, closedLoopbackPort(), 0.5);
    const bool silentAccepted = PortScan::tryConnect(loopback, silent.port(), 0.5);

    for (int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &previous);
    ASSERT_TRUE(listening);
    EXPECT_GT(filler.size(), 1000u);
    EXPECT_TRUE(openAccepted);
    EXPECT_FALSE(closedAccepted);
    EXPECT_FALSE(silentAccepted);
}

TEST(PortScan, ScansEveryPortAtOnceAndListsTheOpenOnesAscending)
{
    QTcpServer low;
    QTcpServer high;
    ASSERT_TRUE(low.listen(QHostAddress::LocalHost, 0) && high.listen(QHostAddress::LocalHost, 0));
    const FullBacklogListener silent;
    const int lowPort = std::min(low.serverPort(), high.serverPort());
    const int highPort = std::max(low.serverPort(), high.serverPort());
    QElapsedTimer elapsed;
    elapsed.start();

    const QList<int> open
        = waitForResult(PortScan::scanPorts(loopback, {highPort, silent.port(), closedLoopbackPort(), lowPort}, 0.5));

    EXPECT_EQ(open, (QList<int>{lowPort, highPort}));
    EXPECT_LT(elapsed.elapsed(), 1500) << "the attempts wait side by side";
}

TEST(PortScan, ProbesTheSixPortsOfTheAnalyzer)
{
    EXPECT_EQ(PortScan::probedPorts, (QList<int>{22, 80, 443, 445, 3389, 8080}));
}

} // namespace
