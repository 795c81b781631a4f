#pragma once

#include "model/NetworkSummary.h"

#include <QDateTime>
#include <QString>

namespace kestrov {

// One summary of one server: the network map keeps its host list and feeds its live figures once per key.
struct ODNMHostsKey {
    QString serverName;
    QDateTime generatedAt;

    static ODNMHostsKey of(const NetworkSummary& summary) { return {summary.serverName, summary.generatedAt}; }
    bool operator==(const ODNMHostsKey&) const = default;
};

} // namespace kestrov
