#pragma once

#include "json/JsonFields.h"
#include "model/CPUTemperature.h"
#include "model/CopyWith.h"
#include "model/DiskIORate.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One server's host sensors at one moment. The three lists are read strictly: one malformed
// reading fails the whole record.
struct SystemSensors {
    QString serverName{};
    QDateTime capturedAt{};
    QList<CPUTemperature> cpuTemperatures{};
    QList<DiskIORate> diskIO{};
    QList<double> loadAverage{}; // over 1, 5 and 15 minutes

    QString id() const { return serverName; }

    [[nodiscard]] SystemSensors withServerName(const QString& name) const
    {
        return copyWith(*this, &SystemSensors::serverName, name);
    }

    // The highest reading; none without readings (not 0: readings can be below 0).
    std::optional<double> peakCPUTempC() const;
    // Sums over the devices; a partition whose whole disk is listed too is left out, since the
    // disk's figures already hold its traffic.
    double totalDiskReadKBps() const;
    double totalDiskWriteKBps() const;

    bool operator==(const SystemSensors&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("serverName", s.serverName);
        f.required("capturedAt", s.capturedAt);
        f.required("cpuTemperatures", s.cpuTemperatures);
        f.required("diskIO", s.diskIO);
        f.required("loadAverage", s.loadAverage);
    }
    KESTROV_JSON_RECORD(SystemSensors)
};

} // namespace kestrov
