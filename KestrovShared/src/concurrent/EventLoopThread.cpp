#include "concurrent/EventLoopThread.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QList>
#include <QMutex>
#include <QThread>

namespace kestrov {

struct EventLoopThread::Private {
    QThread thread;
    std::function<void()> beforeStop;
    QMutex mutex;
    bool stopped = false;
};

namespace {

QMutex registryMutex;
QList<std::function<void()>> stoppers;

void stopAll()
{
    QList<std::function<void()>> pending;
    {
        QMutexLocker lock(&registryMutex);
        pending = std::exchange(stoppers, {});
    }
    for (const auto& stop : pending)
        stop();
}

// The chains' steps watch their futures from watchers that are children of the context of the thread they run on.
// As the thread stops, each of them runs if its future has finished (what was posted here is delivered once more),
// and every other is dropped, which cancels the step's own future: nothing waits for ever on a step of a stopped
// thread.
void settleWaiting(QObject* context)
{
    for (;;) {
        QCoreApplication::sendPostedEvents();
        const QList<QFutureWatcherBase*> waiting
            = context->findChildren<QFutureWatcherBase*>(Qt::FindDirectChildrenOnly);
        if (waiting.isEmpty())
            return;
        qDeleteAll(waiting);
    }
}

} // namespace

EventLoopThread::EventLoopThread(const QString& name, std::function<void()> beforeStop)
    : d(new Private)
    , m_context(new QObject)
{
    d->beforeStop = std::move(beforeStop);
    d->thread.setObjectName(name);
    m_context->moveToThread(&d->thread);
    d->thread.start();

    QMutexLocker lock(&registryMutex);
    if (stoppers.isEmpty())
        qAddPostRoutine(stopAll);
    stoppers.append([this] {
        {
            QMutexLocker stopLock(&d->mutex);
            if (d->stopped)
                return;
            d->stopped = true;
        }
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                if (d->beforeStop)
                    d->beforeStop();
                settleWaiting(m_context);
            },
            Qt::BlockingQueuedConnection);
        d->thread.quit();
        d->thread.wait();
    });
}

bool EventLoopThread::post(std::function<void()> task)
{
    QMutexLocker lock(&d->mutex);
    if (d->stopped)
        return false;
    QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
    return true;
}

} // namespace kestrov
