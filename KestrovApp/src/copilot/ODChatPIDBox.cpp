#include "copilot/ODChatPIDBox.h"

#include <signal.h>

namespace kestrov {

void ODChatPIDBox::killChild(qint32 pid)
{
    if (pid >= 1)
        ::kill(pid, SIGKILL);
}

ODChatPIDBox::ODChatPIDBox(Signal signal)
    : m_signal(std::move(signal))
{
}

void ODChatPIDBox::clear()
{
    const QMutexLocker lock(&m_lock);
    m_pid.reset();
    m_cancelled = false;
}

void ODChatPIDBox::registerChild(qint32 pid)
{
    {
        const QMutexLocker lock(&m_lock);
        if (!m_cancelled) {
            m_pid = pid;
            return;
        }
    }
    m_signal(pid);
}

void ODChatPIDBox::release(qint32 pid)
{
    const QMutexLocker lock(&m_lock);
    if (m_pid == pid)
        m_pid.reset();
}

void ODChatPIDBox::cancel()
{
    std::optional<qint32> taken;
    {
        const QMutexLocker lock(&m_lock);
        taken = std::exchange(m_pid, std::nullopt);
        m_cancelled = true;
    }
    if (taken)
        m_signal(*taken);
}

std::optional<qint32> ODChatPIDBox::pid() const
{
    const QMutexLocker lock(&m_lock);
    return m_pid;
}

bool ODChatPIDBox::isCancelled() const
{
    const QMutexLocker lock(&m_lock);
    return m_cancelled;
}

} // namespace kestrov
