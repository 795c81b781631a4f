#pragma once

#include "fairshare/FairnessMetrics.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// A message proposed to the week's top consumer of GPU-hours. Only a proposal: nothing sends it.
struct NudgeSuggestion {
    // Fresh for every suggestion, so two with the same user and figures are still two suggestions.
    QUuid id = QUuid::createUuid();
    QString targetUsername{};
    double gpuHours7d = 0; // the user's 7-day hours
    qint64 sharePercent = 0; // the user's share of the week, rounded
    QString message{};

    // A suggestion when one user of at least two holds half or more of the week's GPU-hours.
    static std::optional<NudgeSuggestion> propose(const FairnessMetrics& metrics);

    // The same suggestion (same id and user) with the user's hours, share and message as `metrics` has them now,
    // whoever leads the week; a user no longer ranked has none.
    [[nodiscard]] NudgeSuggestion following(const FairnessMetrics& metrics) const;

    bool operator==(const NudgeSuggestion&) const = default;
};

} // namespace kestrov
