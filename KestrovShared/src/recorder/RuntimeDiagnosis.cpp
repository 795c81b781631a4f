#include "recorder/RuntimeDiagnosis.h"

#include <algorithm>
#include <array>

namespace kestrov {

QString RuntimeDiagnosis::label() const
{
    switch (m_kind) {
    case Kind::computeBound:
        return QStringLiteral("Compute bound \u00B7 tensor cores saturated");
    case Kind::memoryBound:
        return QStringLiteral("Memory bound");
    case Kind::communicationBound:
        return QStringLiteral("Communication bound (NCCL)");
    case Kind::dataloaderStall:
        return QStringLiteral("Underutilized \u2014 likely DataLoader stall");
    case Kind::mixed:
        return QStringLiteral("Mixed workload \u00B7 ") + m_phase;
    case Kind::unknown:
        return QStringLiteral("Insufficient data");
    }
    return QStringLiteral("Insufficient data");
}

RuntimeDiagnosis RuntimeDiagnosis::derive(const std::optional<RecorderLogPoint>& latest,
                                          const QList<RecorderLogPoint>& recent)
{
    if (!latest)
        return unknown();

    // Written as "greater"/"less" tests so that a NaN figure passes none of them.
    if (const auto& dcgm = latest->dcgm) {
        if (dcgm->tensorActive > 0.5)
            return computeBound();
        if (dcgm->tensorActive < 0.3 && dcgm->dramActive > 0.7)
            return memoryBound();
    }

    constexpr auto phaseCount = casesOf<RuntimePhase>().size();
    std::array<qint64, phaseCount> counts{};
    qint64 samples = 0;
    for (const RecorderLogPoint& point : recent) {
        if (!point.pySpy)
            continue;
        for (const StackFrame& stack : *point.pySpy) {
            ++counts[static_cast<size_t>(RuntimePhases::classify(stack))];
            ++samples;
        }
    }

    if (samples > 0) {
        const auto collective = counts[static_cast<size_t>(RuntimePhase::collective)];
        if (static_cast<double>(collective) / static_cast<double>(samples) > 0.6)
            return communicationBound();
    }

    if (recent.size() >= 3) {
        const bool allLow = std::all_of(recent.end() - 3, recent.end(), [](const RecorderLogPoint& point) {
            return !point.gpuUtil || *point.gpuUtil < 30;
        });
        if (allLow)
            return dataloaderStall();
    }

    if (samples == 0)
        return unknown();

    // Ties go to the phase declared first (forward before backward before optimizer, ...): the scan
    // runs in declaration order and only a strictly higher count replaces the current pick.
    size_t dominant = 0;
    for (size_t i = 1; i < phaseCount; ++i) {
        if (counts[i] > counts[dominant])
            dominant = i;
    }
    const RuntimePhase phase = casesOf<RuntimePhase>()[dominant].value;
    if (phase == RuntimePhase::unknown)
        return unknown();
    return mixed(rawValue(phase));
}

} // namespace kestrov
