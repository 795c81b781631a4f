#pragma once

#include "json/JsonFields.h"

#include <QString>

#include <optional>

namespace kestrov {

// One network interface of a server with its cumulative counters.
struct NetworkInterfaceStat {
    QString name{};
    QString kind{}; // the producer's word, e.g. "loopback"
    std::optional<QString> addressSummary{};
    qint64 rxBytes = 0;
    qint64 txBytes = 0;
    qint64 rxPackets = 0;
    qint64 txPackets = 0;

    QString id() const { return name; }

    bool operator==(const NetworkInterfaceStat&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("name", s.name);
        f.required("kind", s.kind);
        f.optional("addressSummary", s.addressSummary);
        f.required("rxBytes", s.rxBytes);
        f.required("txBytes", s.txBytes);
        f.required("rxPackets", s.rxPackets);
        f.required("txPackets", s.txPackets);
    }
    KESTROV_JSON_RECORD(NetworkInterfaceStat)
};

} // namespace kestrov
