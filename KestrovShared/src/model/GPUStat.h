#pragma once

#include "json/JsonFields.h"
#include "model/ProcessStat.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One GPU as nvidia-smi reported it at one collection, in the units of its query (MiB, MHz, W, °C).
struct GPUStat {
    qint64 index = 0;
    QString name{};
    double utilizationPercent = 0;
    double memoryUsedMB = 0;
    double memoryTotalMB = 0;
    double temperatureC = 0;
    double powerDrawW = 0;
    double powerLimitW = 0;
    std::optional<double> fanSpeedPercent{};
    std::optional<double> smClockMHz{};
    std::optional<double> memClockMHz{};
    std::optional<qint64> eccErrorsTotal{};
    std::optional<qint64> pcieLinkGen{};
    std::optional<qint64> pcieLinkWidth{};
    std::optional<QString> pstate{};
    // The PCI bus id nvidia-smi gives the GPU ("00000000:3B:00.0"); none when the server did not say.
    std::optional<QString> busID{};

    // Unique only within one server's GPU list.
    qint64 id() const { return index; }

    // Shares in 0...1; 0 when the denominator is not above 0 (a GPU that reports no limit).
    double memoryFraction() const;
    double powerFraction() const;

    // "PCIe Gen4 x16"; none unless both the generation and the width are known.
    std::optional<QString> pcieLinkText() const;

    // Whether nvidia-smi placed the process on this GPU: both bus ids known and naming one device
    // ("0000:3b:00.0" and "00000000:3B:00.0" do). Without either nothing is claimed.
    bool holds(const ProcessStat& process) const;
    // Whether the process, one of the same server's whose GPUs are `serverGPUs`, uses this GPU's memory as
    // far as the server tells: it reports GPU memory (0 counts), and this is the server's only GPU, or
    // nvidia-smi placed it here, or nvidia-smi placed it on none of the server's GPUs, when it may be on any.
    bool mayHold(const ProcessStat& process, const QList<GPUStat>& serverGPUs) const;

    bool operator==(const GPUStat&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("index", s.index);
        f.required("name", s.name);
        f.required("utilizationPercent", s.utilizationPercent);
        f.required("memoryUsedMB", s.memoryUsedMB);
        f.required("memoryTotalMB", s.memoryTotalMB);
        f.required("temperatureC", s.temperatureC);
        f.required("powerDrawW", s.powerDrawW);
        f.required("powerLimitW", s.powerLimitW);
        f.optional("fanSpeedPercent", s.fanSpeedPercent);
        f.optional("smClockMHz", s.smClockMHz);
        f.optional("memClockMHz", s.memClockMHz);
        f.optional("eccErrorsTotal", s.eccErrorsTotal);
        f.optional("pcieLinkGen", s.pcieLinkGen);
        f.optional("pcieLinkWidth", s.pcieLinkWidth);
        f.optional("pstate", s.pstate);
        f.optional("busID", s.busID);
    }
    KESTROV_JSON_RECORD(GPUStat)
};

} // namespace kestrov
