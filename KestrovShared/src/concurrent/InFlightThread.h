#pragma once

#include "concurrent/EventLoopThread.h"

#include <QSet>
#include <QString>
#include <QThread>

#include <functional>

namespace kestrov {

// A thread with its own event loop for jobs of one kind: objects that live and are driven on it and
// answer their callers once. It keeps the jobs in flight, so that when the application goes down
// each of them is told to abandon() and still answers. Make one per kind as a static that is never
// destroyed, since jobs may still be in flight when the process ends.
template <class Job>
class InFlightThread {
public:
    explicit InFlightThread(const QString& name)
        : m_thread(name, [this] {
            const QSet<Job*> inFlight = jobs;
            for (Job* job : inFlight)
                job->abandon();
        })
    {
    }

    // Runs `task` on the thread; false, without running it, once the thread has stopped.
    bool post(std::function<void()> task) { return m_thread.post(std::move(task)); }

    // Whether the caller is on the thread.
    bool isCurrent() const { return QThread::currentThread() == m_thread.context()->thread(); }

    // An object that lives on the thread: the context for continuations and timers.
    QObject* context() const { return m_thread.context(); }

    // The jobs in flight; a job adds itself when made and removes itself once it has answered and
    // nothing of it is left to end (a child process it owns, for one). On the thread only.
    QSet<Job*> jobs;

private:
    EventLoopThread m_thread;
};

} // namespace kestrov
