#pragma once

#include "json/JsonFields.h"
#include "model/GPUProcessStat.h"
#include "model/SharedEnums.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// One row of a server's process table at one collection: what ps reports, plus the GPU memory and
// bus that nvidia-smi attributes to the process once the collector has merged them in.
struct ProcessStat {
    QString serverName{};
    qint64 pid = 0;
    qint64 parentPID = 0;
    QString owner{};
    QString state{};
    double cpuPercent = 0;
    double memoryPercent = 0;
    qint64 residentMemoryKB = 0;
    std::optional<double> gpuMemoryMB{};
    std::optional<QString> gpuBusID{};
    QString elapsed{};
    QString executable{};
    QString command{};
    ProcessKind kind = ProcessKind::other;
    QDateTime capturedAt{};

    // serverName + "-" + pid: "node7-31337".
    QString id() const;

    double residentMemoryGB() const; // KiB -> GiB
    std::optional<double> gpuMemoryGB() const; // MiB -> GiB

    // A copy carrying the GPU process's memory (even 0) and bus id (when it has one); a row of kind
    // `other` becomes `gpu`. The caller matches the GPU process to the row; nothing is compared here.
    [[nodiscard]] ProcessStat mergingGPU(const std::optional<GPUProcessStat>& gpuProcess) const;

    bool operator==(const ProcessStat&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("serverName", s.serverName);
        f.required("pid", s.pid);
        f.required("parentPID", s.parentPID);
        f.required("owner", s.owner);
        f.required("state", s.state);
        f.required("cpuPercent", s.cpuPercent);
        f.required("memoryPercent", s.memoryPercent);
        f.required("residentMemoryKB", s.residentMemoryKB);
        f.optional("gpuMemoryMB", s.gpuMemoryMB);
        f.optional("gpuBusID", s.gpuBusID);
        f.required("elapsed", s.elapsed);
        f.required("executable", s.executable);
        f.required("command", s.command);
        f.required("kind", s.kind);
        f.required("capturedAt", s.capturedAt);
    }
    KESTROV_JSON_RECORD(ProcessStat)
};

} // namespace kestrov
