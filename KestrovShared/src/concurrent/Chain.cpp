#include "concurrent/Chain.h"

#include "concurrent/EventLoopThread.h"

namespace kestrov::ChainDetail {

namespace {

EventLoopThread& chainThread()
{
    // Never destroyed: steps may still be waiting when the process ends.
    static EventLoopThread* const thread = new EventLoopThread(QStringLiteral("kestrov-chains"), {});
    return *thread;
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
