#pragma once

#include "fairshare/FairShareEntry.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// How evenly the lab's GPU-hours of the last seven days are shared among the users who had any.
struct FairnessMetrics {
    struct Ranked {
        QString username{};
        double gpuHours7d = 0;
        double totalHours = 0;

        bool operator==(const Ranked&) const = default;
    };

    QList<Ranked> ranked{}; // users with 7-day hours above 0, most first
    double equalShareHours = 0; // the ranked users' mean 7-day hours
    double inequityScore = 0; // the Hoover index of the 7-day hours, 0 (even) to 1
    std::optional<QString> topConsumer{}; // the first ranked user
    double topConsumerPercent = 0; // that user's share of the 7-day total, 0 to 100

    // Nobody ranked, every figure 0.
    static FairnessMetrics empty() { return {}; }

    // From the ledger's accounts; users with equal 7-day hours keep their order in `entries`.
    static FairnessMetrics from(const QList<FairShareEntry>& entries);

    bool operator==(const FairnessMetrics&) const = default;
};

} // namespace kestrov
