#pragma once

#include "labstatus/QuarnStatus.h"

#include <QList>

#include <optional>

namespace kestrov {

// The GPUs of one status document in three figures: mean utilisation and mean memory use (percent,
// rounded half away from zero) and the hottest temperature.
struct GPUSummary {
    qint64 avgUtilPct = 0;
    qint64 avgMemPct = 0;
    qint64 maxTempC = 0;

    bool operator==(const GPUSummary&) const = default;

    // None for a document without GPUs.
    static std::optional<GPUSummary> of(const QList<QuarnStatus::GPU>& gpus);
};

} // namespace kestrov
