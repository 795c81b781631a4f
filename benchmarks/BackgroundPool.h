#pragma once

#include "BenchTiming.h"

#include <QSemaphore>
#include <QThreadPool>

#include <pthread.h>

namespace kestrov::bench {

// A pool of one thread that lives as long as the pool, for the work a screen starts in the background and never
// waits for (a file it rewrites after every change). Its thread's CPU time can be read, so that a screen's figure
// can leave that work out: how much of it lands in a measured turn depends on how the machine schedules the thread,
// not on the screen.
class BackgroundPool {
public:
    BackgroundPool()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
        QSemaphore known;
        m_pool.start([this, &known] {
            pthread_getcpuclockid(pthread_self(), &m_clock);
            known.release();
        });
        known.acquire();
    }

    QThreadPool* pool() { return &m_pool; }

    // The CPU time of the pool's thread so far, in nanoseconds.
    qint64 cpuNanoseconds() const { return bench::cpuNanoseconds(m_clock); }

private:
    QThreadPool m_pool;
    clockid_t m_clock{};
};

} // namespace kestrov::bench
