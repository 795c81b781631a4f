#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

namespace kestrov {

// Watches one child process until it ends and reaps it, without a thread and without a SIGCHLD handler:
// a pidfd on Linux, a short poll elsewhere. The exit code is the child's exit status, or 128 plus the
// number of the signal that killed it (as shells report it); absent when the child was reaped elsewhere.
// Destroying the watch while the child still runs kills and reaps it, so no zombie is left behind.
class ChildWatch : public QObject {
    Q_OBJECT

public:
    // How long a hung-up child has to end before it is killed.
    static constexpr std::chrono::milliseconds hangUpGrace{1000};

    // `pid` must be a child of this process that leads its own process group.
    explicit ChildWatch(pid_t pid, QObject* parent = nullptr);
    ~ChildWatch() override;

    pid_t pid() const { return m_pid; }
    bool hasExited() const { return m_exited; }

    // Sends SIGHUP to the child's process group, and SIGKILL when it is still there after hangUpGrace.
    void hangUp();

    static std::optional<int> exitCodeOf(int waitStatus);

signals:
    void exited(std::optional<int> exitCode);

private:
    void reap();
    void signalGroup(int signal) const;

    pid_t m_pid;
    int m_pidfd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_pollTimer;
    QTimer m_killTimer;
    bool m_exited = false;
};

} // namespace kestrov
