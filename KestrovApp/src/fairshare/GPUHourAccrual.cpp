#include "fairshare/GPUHourAccrual.h"

#include "fairshare/ExcludedAccounts.h"

#include <QHash>

#include <cmath>

namespace kestrov {

QList<GPUHourAccrual::Memory> GPUHourAccrual::gpuMemoryGB(const AppSnapshot& snapshot)
{
    QList<Memory> table;
    QHash<QString, qsizetype> position;
    const auto add = [&](const QString& name, double gigabytes) {
        const auto found = position.constFind(name);
        if (found != position.cend()) {
            table[*found].gigabytes += gigabytes;
            return;
        }
        position.insert(name, table.size());
        table.append({name, gigabytes});
    };

    for (const UsageSummary& summary : snapshot.usageSummaries) {
        for (const StudentUsage& row : summary.students) {
            if (!ExcludedAccounts::containsIgnoringCase(row.username))
                add(row.username, row.gpuMemoryGB);
        }
    }
    // An account seen only through processes holds the GPU memory of all of them: its first row, the busiest,
    // is often a shell or launcher holding none while its training holds the memory.
    const qsizetype fromSummaries = table.size();
    for (const ProcessStat& process : snapshot.processes) {
        if (process.kind == ProcessKind::system || ExcludedAccounts::containsIgnoringCase(process.owner))
            continue;
        const auto found = position.constFind(process.owner);
        if (found != position.cend() && *found < fromSummaries)
            continue;
        add(process.owner, process.gpuMemoryMB.value_or(0) / 1024);
    }
    return table;
}

QList<GPUHourAccrual::Credit> GPUHourAccrual::credits(const AppSnapshot& snapshot)
{
    const QList<Memory> memory = gpuMemoryGB(snapshot);
    double totalMemory = 0;
    for (const Memory& user : memory)
        totalMemory += user.gigabytes;
    const double watts = snapshot.totalPowerDrawW();

    QList<Credit> credited;
    for (const Memory& user : memory) {
        if (!(user.gigabytes > 0))
            continue;
        const double share = totalMemory > 0 ? user.gigabytes / totalMemory : 0;
        const double hours = watts * share / wattsPerBusyGPU * tickHours;
        // An infinite credit could never be written to the ledger file, and would stop every later save.
        if (hours > 0 && std::isfinite(hours))
            credited.append({user.username, hours});
    }
    return credited;
}

} // namespace kestrov
