#include "concurrent/EventLoopThread.h"

#include <QCoreApplication>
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
        if (d->beforeStop)
            QMetaObject::invokeMethod(m_context, d->beforeStop, Qt::BlockingQueuedConnection);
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
