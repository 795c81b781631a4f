#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace kestrov {

// A thread with its own event loop, for objects that must live and be driven on one thread (child
// processes, QtKeychain jobs) without any caller waiting for them. It starts when made and stops when
// the QCoreApplication is destroyed; make one per purpose and never destroy it, since work may still
// be in flight when the process ends.
class EventLoopThread {
public:
    // `beforeStop` runs on the thread once the application goes down, before its loop ends: the place
    // to answer the callers of work still in flight.
    EventLoopThread(const QString& name, std::function<void()> beforeStop);
    EventLoopThread(const EventLoopThread&) = delete;
    EventLoopThread& operator=(const EventLoopThread&) = delete;

    // Runs `task` on the thread; false, without running it, once the thread has stopped.
    bool post(std::function<void()> task);

    // An object that lives on the thread: the context for continuations and signal connections.
    QObject* context() const { return m_context; }

private:
    struct Private;
    Private* const d;
    QObject* const m_context;
};

} // namespace kestrov
