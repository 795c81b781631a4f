#pragma once

#include "json/JsonFields.h"
#include "model/AlertProcessEntry.h"
#include "model/SharedEnums.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// One alert of the snapshot. Producers derive `id` from a key (StableID) so an alert that persists
// keeps its identity from one refresh to the next.
struct KestrovAlert {
    QUuid id{};
    AlertSeverity severity = AlertSeverity::info;
    QString title{};
    QString message{};
    std::optional<QString> serverName{};
    std::optional<QString> runName{};
    // When the condition was first seen, as long as it has been seen in every pass since.
    QDateTime timestamp{};
    // The GPU (its index on the server) a GPU alert is about.
    std::optional<qint64> gpuIndex{};
    // The processes a process alert lists, or those on the GPU of a GPU alert.
    QList<AlertProcessEntry> processes{};

    bool operator==(const KestrovAlert&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("severity", s.severity);
        f.required("title", s.title);
        f.required("message", s.message);
        f.optional("serverName", s.serverName);
        f.optional("runName", s.runName);
        f.required("timestamp", s.timestamp);
        f.optional("gpuIndex", s.gpuIndex);
        f.tolerantList("processes", s.processes);
    }
    KESTROV_JSON_RECORD(KestrovAlert)
};

} // namespace kestrov
