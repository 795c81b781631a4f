#pragma once

#include <QMutex>

#include <functional>
#include <optional>

namespace kestrov {

// The one child of the copilot's question in flight, shared by the engine (main thread) and the runner's
// waiting thread, so that a reset can stop the child whichever side gets there first: a child that
// registers after a reset is stopped on registration. The signal is always sent after the lock is
// released.
class ODChatPIDBox {
public:
    using Signal = std::function<void(qint32 pid)>;

    // Sends SIGKILL to a pid of 1 or more; nothing for 0 or a negative value.
    static void killChild(qint32 pid);

    explicit ODChatPIDBox(Signal signal = killChild);

    // Forgets the child and the cancellation, before a new question.
    void clear();
    // Keeps the child's pid; when the box is cancelled the child is signalled at once instead.
    void registerChild(qint32 pid);
    // Forgets the pid when it is the one kept: the child has ended and its number may go to another
    // process once reaped.
    void release(qint32 pid);
    // Signals the kept child and stays cancelled until the next clear().
    void cancel();

    std::optional<qint32> pid() const;
    bool isCancelled() const;

private:
    mutable QMutex m_lock;
    std::optional<qint32> m_pid;
    Signal m_signal;
    bool m_cancelled = false;
};

} // namespace kestrov
