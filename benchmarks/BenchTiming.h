#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <ctime>

namespace kestrov::bench {

// Repeats `run` until at least `minimumNs` have passed; returns nanoseconds per run.
template <class Run>
double nanosecondsPerRun(Run run, qint64 minimumNs = 1'000'000'000)
{
    run(); // warm up: first-use statics, caches
    QElapsedTimer timer;
    timer.start();
    qint64 runs = 0;
    do {
        run();
        ++runs;
    } while (timer.nsecsElapsed() < minimumNs);
    return double(timer.nsecsElapsed()) / double(runs);
}

// Runs the event loop for `ms` milliseconds. A screen's rows fade in over a fraction of a second on the timers of
// its motion, which a measuring loop never runs: left to itself the entrance would stay frozen, every row drawn
// through its effect, for the whole figure, a state the program leaves long before its next snapshot comes.
inline void runEventsFor(qint64 ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The CPU time so far of what `clock` measures (the process, or one thread), in nanoseconds.
inline qint64 cpuNanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The CPU time of the whole process so far (every thread), in nanoseconds.
inline qint64 processCPUNanoseconds()
{
    return cpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID);
}

// A cost next to a bare baseline's: wall nanoseconds per run of each, and the ratio of their CPU time per run.
struct AgainstBare {
    double ns = 0;
    double bareNs = 0;
    double ratio = 0;
};

// Measures `run` and `bare` in turns, `rounds` times each, so both meet the same load on a busy machine. The ratio
// is the median of the rounds' ratios of CPU time (read from `cpu`: by default every thread's, so work handed to a
// pool counts and waiting for a turn on a busy machine does not); the costs are the medians of the rounds' wall
// times.
template <class Run, class Bare, class CPUClock = qint64 (*)()>
AgainstBare
againstBare(Run run, Bare bare, int rounds = 7, qint64 turnNs = 150'000'000, CPUClock cpu = processCPUNanoseconds)
{
    struct Turn {
        double wallNs;
        double cpuNs;
    };
    const auto turn = [turnNs, &cpu](auto& work) {
        work(); // warm up
        QElapsedTimer timer;
        const qint64 cpuBefore = cpu();
        timer.start();
        qint64 runs = 0;
        do {
            work();
            ++runs;
        } while (timer.nsecsElapsed() < turnNs);
        return Turn{double(timer.nsecsElapsed()) / double(runs), double(cpu() - cpuBefore) / double(runs)};
    };
    QList<double> costs, bareCosts, ratios;
    for (int i = 0; i < rounds; ++i) {
        const Turn own = turn(run);
        const Turn plain = turn(bare);
        costs << own.wallNs;
        bareCosts << plain.wallNs;
        ratios << own.cpuNs / plain.cpuNs;
    }
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    return {median(costs), median(bareCosts), median(ratios)};
}

} // namespace kestrov::bench
