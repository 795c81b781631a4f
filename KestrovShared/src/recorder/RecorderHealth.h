#pragma once

#include "json/JsonFields.h"
#include "recorder/RecorderActiveEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The run recorder's state on one server, as the agent reports it. Every key may be missing; a
// present key of the wrong type, or one bad entry of `activeRecorders`, fails the record.
struct RecorderHealth {
    QString serverName{};
    QString logRoot{};
    QList<qint64> activePids{};
    QList<RecorderActiveEntry> activeRecorders{};
    QList<QString> adoptedPaths{};
    double diskUsageGB = 0;
    double capGB = 0;
    double alertThresholdGB = 0;
    qint64 retentionDays = 0;
    qint64 ptraceScope = 0;
    bool pySpyAvailable = false;
    bool dcgmAvailable = false;
    bool nvidiaSmiAvailable = false;
    std::optional<QDateTime> lastAlertSentAt{};

    bool operator==(const RecorderHealth&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.defaulted("serverName", s.serverName, QString());
        f.defaulted("logRoot", s.logRoot, QString());
        f.defaulted("activePids", s.activePids, {});
        f.defaulted("activeRecorders", s.activeRecorders, {});
        f.defaulted("adoptedPaths", s.adoptedPaths, {});
        f.defaulted("diskUsageGB", s.diskUsageGB, 0.0);
        f.defaulted("capGB", s.capGB, 0.0);
        f.defaulted("alertThresholdGB", s.alertThresholdGB, 0.0);
        f.defaulted("retentionDays", s.retentionDays, 14);
        f.defaulted("ptraceScope", s.ptraceScope, 0);
        f.defaulted("pySpyAvailable", s.pySpyAvailable, false);
        f.defaulted("dcgmAvailable", s.dcgmAvailable, false);
        f.defaulted("nvidiaSmiAvailable", s.nvidiaSmiAvailable, false);
        f.optional("lastAlertSentAt", s.lastAlertSentAt, SecondsOrContextDate{});
    }
    KESTROV_JSON_RECORD(RecorderHealth)
};

} // namespace kestrov
