#pragma once

#include "insight/FSUserAggregate.h"
#include "model/AppSnapshot.h"
#include "wire/WireEnum.h"

#include <QList>
#include <QString>

namespace kestrov {

// How urgent a piece of advice is, most urgent first; the raw values are "High", "Review" and "Info".
enum class AdvisorRecommendationPriority { high, medium, info };

template <>
struct EnumTable<AdvisorRecommendationPriority> {
    static constexpr std::array<EnumCase<AdvisorRecommendationPriority>, 3> cases{{
        {AdvisorRecommendationPriority::high, "High", "High"},
        {AdvisorRecommendationPriority::medium, "Review", "Review"},
        {AdvisorRecommendationPriority::info, "Info", "Info"},
    }};
};

// One piece of advice for whoever looks after the lab, made by fixed rules from the snapshot. The id names the
// rule and its subject ("alert-<uuid>", "gpu-memory-<user>", "idle-gpus"...).
struct AdvisorRecommendation {
    QString id{};
    AdvisorRecommendationPriority priority = AdvisorRecommendationPriority::info;
    QString title{};
    QString detail{};
    QString action{};

    bool operator==(const AdvisorRecommendation&) const = default;

    // At most six, most urgent first, then by title in plain text order, ties in the order the rules made them:
    // the first two visible alerts (warnings and critical ones), idle GPUs, training below GPU capacity, one
    // note for each of the first four `students` (sorted, most GPU memory first), thin command history, and a
    // closing note when usage summaries are missing or nothing else was said.
    static QList<AdvisorRecommendation> make(const AppSnapshot& snapshot, const QList<FSUserAggregate>& students);
};

size_t qHash(const AdvisorRecommendation& recommendation, size_t seed = 0);

} // namespace kestrov
