#pragma once

#include "recorder/RecorderLogPoint.h"
#include "recorder/RuntimePhase.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One bottleneck verdict on a training process from its run-recorder points, with a short label.
// Only `mixed` carries a value: the raw value of the phase seen most often. Not written to JSON.
class RuntimeDiagnosis {
public:
    enum class Kind { computeBound, memoryBound, communicationBound, dataloaderStall, mixed, unknown };

    static RuntimeDiagnosis computeBound() { return RuntimeDiagnosis(Kind::computeBound); }
    static RuntimeDiagnosis memoryBound() { return RuntimeDiagnosis(Kind::memoryBound); }
    static RuntimeDiagnosis communicationBound() { return RuntimeDiagnosis(Kind::communicationBound); }
    static RuntimeDiagnosis dataloaderStall() { return RuntimeDiagnosis(Kind::dataloaderStall); }
    static RuntimeDiagnosis mixed(const QString& phase) { return RuntimeDiagnosis(Kind::mixed, phase); }
    static RuntimeDiagnosis unknown() { return RuntimeDiagnosis(Kind::unknown); }

    Kind kind() const { return m_kind; }
    // The dominant phase's raw value for `mixed`; empty for every other kind.
    const QString& mixedPhase() const { return m_phase; }

    // "Compute bound · tensor cores saturated", "Mixed workload · backward", "Insufficient data", ...
    QString label() const;

    // Judges the DCGM sample of `latest`, then the stack samples and GPU utilisation of `recent`
    // (oldest first). `latest` is not counted among `recent`; include it there to count its stacks.
    static RuntimeDiagnosis derive(const std::optional<RecorderLogPoint>& latest,
                                   const QList<RecorderLogPoint>& recent);

    bool operator==(const RuntimeDiagnosis&) const = default;

private:
    explicit RuntimeDiagnosis(Kind kind, QString phase = {})
        : m_kind(kind)
        , m_phase(std::move(phase))
    {
    }

    Kind m_kind;
    QString m_phase;
};

inline size_t qHash(const RuntimeDiagnosis& diagnosis, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(diagnosis.kind()), diagnosis.mixedPhase());
}

} // namespace kestrov
