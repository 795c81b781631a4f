#pragma once

#include "json/JsonFields.h"
#include "model/GPUStat.h"
#include "model/SharedEnums.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// One monitored server as one collection saw it. `id` is the server record's identifier, so a
// summary keeps its identity from one snapshot to the next.
struct ServerSummary {
    QUuid id{};
    QString name{};
    QString host{};
    ServerConnectionState state = ServerConnectionState::offline;
    QList<GPUStat> gpus{};
    qint64 activeRuns = 0;
    std::optional<double> diskFreeGB{};
    QDateTime lastSeen{};

    bool operator==(const ServerSummary&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("name", s.name);
        f.required("host", s.host);
        f.required("state", s.state);
        f.tolerantList("gpus", s.gpus);
        f.required("activeRuns", s.activeRuns);
        f.optional("diskFreeGB", s.diskFreeGB);
        f.required("lastSeen", s.lastSeen);
    }
    KESTROV_JSON_RECORD(ServerSummary)
};

} // namespace kestrov
