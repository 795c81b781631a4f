#pragma once

#include "model/AppSnapshot.h"
#include "model/ConnectionSource.h"
#include "model/ProcessStat.h"
#include "model/StudentUsage.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What one account is doing on the lab's servers in one snapshot: its usage rows and live processes folded
// together. The popover's users, capacity and news panels and the students overview all read this one record,
// built by the one fold below, so the two places never disagree about a user.
struct FSUserAggregate {
    QString username{};
    qint64 processCount = 0;
    qint64 trainingProcessCount = 0;
    double cpuPercent = 0; // 100 = one core
    double memoryGB = 0; // resident, 1 GB = 1,048,576 KB
    double gpuMemoryGB = 0; // 1 GB = 1024 MB
    qint64 loginCount = 0;
    std::optional<QString> lastLogin{};
    QList<QString> activeCommands{}; // trimmed, no repeats, first seen first
    QList<QString> recentCommands{};
    QList<ConnectionSource> connectionSources{};

    // A list at its limit takes nothing more, so a busy account cannot grow its record without bound.
    static constexpr qsizetype commandLimit = 8;
    static constexpr qsizetype sourceLimit = 5;

    QString id() const { return username; }

    // Adds one live process: its count, CPU, memory and GPU memory, and its command line. The gpu kind counts
    // as training work here, unlike in the snapshot's own training count.
    void ingest(const ProcessStat& process);
    // Merges one usage row of one server: each count and amount becomes the larger of the two (never the sum,
    // so an account seen by two servers is not counted twice), the first last-login line stays, commands and
    // sources are added without repeats.
    void merge(const StudentUsage& row);

    // The last-login line says "still logged in", in any letter case.
    bool isStillLoggedIn() const;
    // The session state as a colour (the platform's named colours), a symbol name and one word. Holding GPU
    // memory or training work turns the colour green but leaves the symbol and the word alone.
    QColor connectionTint() const;
    QString connectionSymbol() const;
    QString connectionLabel() const;
    // The first live command, else the first recent one, else "No command captured yet".
    QString primaryCommand() const;

    bool operator==(const FSUserAggregate&) const = default;

    // Every account of the snapshot: the usage rows of every summary in order, then every live process that
    // is neither of kind system nor owned by a system account (spelled exactly so: "ROOT" is a user, and a
    // usage row of "root" is kept); most GPU memory first, then most training processes, most CPU, and the
    // name in plain text order.
    static QList<FSUserAggregate> fold(const AppSnapshot& snapshot);
};

size_t qHash(const FSUserAggregate& aggregate, size_t seed = 0);

} // namespace kestrov
