#include "triage/analyzer/PortScan.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "triage/thread/TriageThread.h"

#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrov {

namespace {

// Closes the descriptor however the attempt ends.
class SocketGuard {
public:
    explicit SocketGuard(int fd)
        : m_fd(fd)
    {
    }
    ~SocketGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Waits for the connection in progress; poll's result as connect's readiness wait gives it.
int waitWritable(int fd, double timeoutSeconds)
{
    pollfd entry{fd, POLLOUT, 0};
    const int milliseconds = static_cast<int>(std::clamp(std::ceil(timeoutSeconds * 1000.0), 0.0, 3600000.0));
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready;
}

} // namespace

bool PortScan::tryConnect(const QString& ip, int port, double timeoutSeconds)
{
    if (port < 0 || port > 65535)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, ip.toLatin1().constData(), &address.sin_addr) != 1)
        return false;

    // Close-on-exec: the program starts ssh children at any moment, and none of them may inherit it.
    const SocketGuard socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0)
        return false;
    const int flags = ::fcntl(socket.fd(), F_GETFL, 0);
    ::fcntl(socket.fd(), F_SETFL, flags | O_NONBLOCK);

    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    if (waitWritable(socket.fd(), timeoutSeconds) < 1)
        return false;

    int pending = 0;
    socklen_t length = sizeof pending;
    const bool read = ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &pending, &length) == 0;
    ::fcntl(socket.fd(), F_SETFL, flags);
    return read && pending == 0;
}

QFuture<QList<int>> PortScan::scanPorts(const QString& ip, const QList<int>& ports, double timeoutSeconds)
{
    QList<QFuture<bool>> attempts;
    for (int port : ports) {
        const AnswerOnce<bool> answer;
        triageBlockingPool().start(
            [ip, port, timeoutSeconds, answer] { answer.answer(tryConnect(ip, port, timeoutSeconds)); });
        attempts.append(answer.future());
    }
    return whenAll(attempts).then(QtFuture::Launch::Sync, [ports](const QList<QFuture<bool>>& done) {
        QList<int> open;
        for (qsizetype i = 0; i < done.size(); ++i) {
            if (done[i].isValid() && !done[i].isCanceled() && done[i].result())
                open.append(ports[i]);
        }
        std::ranges::sort(open);
        return open;
    });
}

} // namespace kestrov
