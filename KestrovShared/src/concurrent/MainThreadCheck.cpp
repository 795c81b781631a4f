#include "concurrent/MainThreadCheck.h"

#include "log/Log.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace kestrov::MainThreadCheck {

namespace {

const LogComponent component(logThreads, "MainThreadCheck");

std::atomic<quint64> reported{0};
std::atomic<bool> exempt{false};
#ifndef KESTROV_SOFT_ASSERTS
std::atomic<bool> warned{false};
#endif

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString place(const std::source_location& where)
{
    return QString::fromUtf8(where.function_name()) + QStringLiteral(" (") + QString::fromUtf8(where.file_name()) + u':'
        + QString::number(where.line()) + u')';
}

} // namespace

void blockingWait(const std::source_location& where)
{
    if (exempt.load() || !onMainThread())
        return;
    reported.fetch_add(1);
#ifdef KESTROV_SOFT_ASSERTS
    component.critical() << "A blocking wait ran on the main thread in" << place(where)
                         << "- continue its future with chain(future).then(context, ...) instead.";
#else
    if (warned.exchange(true))
        return;
    component.warning()
        << "A blocking wait ran on the main thread in" << place(where)
        << "- continue its future with chain(future).then(context, ...) instead. Later ones are not reported.";
#endif
}

quint64 reportedWaits()
{
    return reported.load();
}

bool setMainThreadExempt(bool isExempt)
{
    return exempt.exchange(isExempt);
}

} // namespace kestrov::MainThreadCheck
