#include "concurrent/Chain.h"

#include "concurrent/EventLoopThread.h"

#include <QList>
#include <QMutex>

#include <utility>

namespace kestrov::ChainDetail {

namespace {

QMutex threadMutex;
EventLoopThread* current = nullptr; // under threadMutex
// The stopped ones stay reachable from here, never destroyed, so that the leak checker does not take them for lost.
// A list made once and never freed: a global one would be destroyed before the checker runs at exit.
QList<EventLoopThread*>* const stopped = new QList<EventLoopThread*>; // under threadMutex

// The thread of the light steps. The threads stop, as the program goes down, in the order they were made, and the
// threads that answer work in flight can stop after this one: a step they finish or make then must still run. So
// once this thread stops, the next step makes another one, which stops in a later round (and one made after the
// application is gone runs until the process ends). Never destroyed: steps may still be waiting when the process
// ends.
EventLoopThread& chainThread()
{
    QMutexLocker lock(&threadMutex);
    if (!current) {
        current = new EventLoopThread(QStringLiteral("kestrov-chains"), [] {
            // The thread's last turn: what was posted to it before this still runs, what comes later goes to the next.
            QMutexLocker stopping(&threadMutex);
            stopped->append(std::exchange(current, nullptr));
        });
    }
    return *current;
}

} // namespace

QObject* chainContext()
{
    return chainThread().context();
}

bool onChainThread()
{
    return QThread::currentThread() == chainContext()->thread();
}

} // namespace kestrov::ChainDetail
