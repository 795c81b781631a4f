#pragma once

#include "json/JsonFields.h"

#include <QString>

#include <optional>

namespace kestrov {

// One compute process that nvidia-smi sees on a GPU. The collector folds it into the matching
// process row (ProcessStat::mergingGPU); it is never part of a snapshot.
struct GPUProcessStat {
    qint64 pid = 0;
    QString processName{};
    double usedMemoryMB = 0;
    std::optional<QString> gpuBusID{};

    // pid + "-" + bus id, or pid + "-gpu" without one: "4242-00000000:3B:00.0", "4242-gpu".
    QString id() const;

    bool operator==(const GPUProcessStat&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("pid", s.pid);
        f.required("processName", s.processName);
        f.required("usedMemoryMB", s.usedMemoryMB);
        f.optional("gpuBusID", s.gpuBusID);
    }
    KESTROV_JSON_RECORD(GPUProcessStat)
};

} // namespace kestrov
