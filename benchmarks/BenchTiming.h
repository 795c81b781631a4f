#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QtGlobal>

#include <algorithm>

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

// A cost next to a bare baseline's, both in nanoseconds per run, and their ratio.
struct AgainstBare {
    double ns = 0;
    double bareNs = 0;
    double ratio = 0;
};

// Measures `run` and `bare` in turns, `rounds` times each, so both meet the same load on a busy machine; the ratio
// is the median of the rounds' ratios, the costs the medians of their rounds.
template <class Run, class Bare>
AgainstBare againstBare(Run run, Bare bare, int rounds = 7, qint64 turnNs = 150'000'000)
{
    QList<double> costs, bareCosts, ratios;
    for (int i = 0; i < rounds; ++i) {
        costs << nanosecondsPerRun(run, turnNs);
        bareCosts << nanosecondsPerRun(bare, turnNs);
        ratios << costs.constLast() / bareCosts.constLast();
    }
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    return {median(costs), median(bareCosts), median(ratios)};
}

} // namespace kestrov::bench
