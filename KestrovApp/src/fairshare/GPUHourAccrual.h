#pragma once

#include "model/AppSnapshot.h"

#include <QList>
#include <QString>

namespace kestrov {

// What one snapshot credits: the lab's GPU power counted as busy GPUs (300 W each), shared among the
// users by the GPU memory they hold, for one 2-second tick, however long ago the last snapshot was.
namespace GPUHourAccrual {

// Watts that count as one busy GPU.
inline constexpr double wattsPerBusyGPU = 300.0;
// One 2-second tick, in hours.
inline constexpr double tickHours = 1.0 / 1800.0;

struct Memory {
    QString username{};
    double gigabytes = 0;

    bool operator==(const Memory&) const = default;
};

struct Credit {
    QString username{};
    double gpuHours = 0; // above 0 and finite

    bool operator==(const Credit&) const = default;
};

// GPU memory per user, in gigabytes, in the order the names first appear: every usage-summary row
// (the same name on several servers adds up, 0 GB included), then the owner of each process not of
// kind system whose name has no row yet, counted with that first process alone. Excluded accounts
// are skipped whatever their letter case.
QList<Memory> gpuMemoryGB(const AppSnapshot& snapshot);

// The users credited by the snapshot with their hours, in the same order; users with no memory, or
// whose hours come out as no finite number above 0, get nothing.
QList<Credit> credits(const AppSnapshot& snapshot);

} // namespace GPUHourAccrual

} // namespace kestrov
