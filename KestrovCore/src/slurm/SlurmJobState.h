#pragma once

#include "wire/WireEnum.h"

#include <QStringView>

namespace kestrov {

// The state of a queued job as squeue prints it in words; every state the screens do not tell apart
// is `other`.
enum class SlurmJobState { running, pending, completing, other };

template <>
struct EnumTable<SlurmJobState> {
    static constexpr std::array<EnumCase<SlurmJobState>, 4> cases{{
        {SlurmJobState::running, "RUNNING", "RUNNING"},
        {SlurmJobState::pending, "PENDING", "PENDING"},
        {SlurmJobState::completing, "COMPLETING", "COMPLETING"},
        {SlurmJobState::other, "other", "other"},
    }};
};

// The state whose text equals the trimmed text exactly (SLURM prints upper case); anything else,
// the same words in lower case included, is `other`.
SlurmJobState slurmJobState(QStringView rawSlurmState);

} // namespace kestrov
