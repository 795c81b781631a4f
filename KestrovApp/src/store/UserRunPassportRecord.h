#pragma once

#include "json/JsonFields.h"
#include "model/SharedEnums.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The lasting record of one GPU job or structured training run of the monitored user, followed over many
// refreshes. Its JSON form writes every field under its own name (the two optional ones left out when
// absent) and dates as seconds since 2001-01-01 00:00:00 UTC.
struct UserRunPassportRecord {
    QString id{};
    QString username{}; // trimmed, case kept
    QString serverName{};
    QString runName{};
    QString command{};
    QDateTime firstSeenAt{};
    QDateTime lastSeenAt{};
    RunStatus status = RunStatus::running;
    RunHealth health = RunHealth::unknown;
    std::optional<double> currentLoss{};
    double throughput = 0;
    double flopsTFLOPs = 0;
    double gpuUtilization = 0;
    double vramUsedGB = 0;
    double vramTotalGB = 0;
    double powerDrawW = 0;
    double cpuPercent = 0;
    double residentMemoryGB = 0;
    QList<qint64> processIDs{}; // in order of first sight, no repeats
    QList<QString> notificationEventIDs{}; // the last 20 linked, in the order linked
    std::optional<QString> lastNotificationTitle{};

    // The key of a process passport: "u01|node-a|pid:4242" (the user trimmed and lower-cased).
    static QString processID(const QString& username, const QString& serverName, qint64 pid);
    // The key of a structured-run passport: "u01|node-a|run:bert-base" (user and run lower-cased).
    static QString runID(const QString& username, const QString& serverName, const QString& runName);

    bool operator==(const UserRunPassportRecord&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("username", s.username);
        f.required("serverName", s.serverName);
        f.required("runName", s.runName);
        f.required("command", s.command);
        f.required("firstSeenAt", s.firstSeenAt, SecondsSince2001{});
        f.required("lastSeenAt", s.lastSeenAt, SecondsSince2001{});
        f.required("status", s.status);
        f.required("health", s.health);
        f.optional("currentLoss", s.currentLoss);
        f.required("throughput", s.throughput);
        f.required("flopsTFLOPs", s.flopsTFLOPs);
        f.required("gpuUtilization", s.gpuUtilization);
        f.required("vramUsedGB", s.vramUsedGB);
        f.required("vramTotalGB", s.vramTotalGB);
        f.required("powerDrawW", s.powerDrawW);
        f.required("cpuPercent", s.cpuPercent);
        f.required("residentMemoryGB", s.residentMemoryGB);
        f.required("processIDs", s.processIDs);
        f.required("notificationEventIDs", s.notificationEventIDs);
        f.optional("lastNotificationTitle", s.lastNotificationTitle);
    }
    KESTROV_JSON_RECORD(UserRunPassportRecord)
};

} // namespace kestrov
