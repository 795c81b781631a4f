#pragma once

#include "registry/Service.h"
#include "status/ServiceStatus.h"

#include <QString>

#include <optional>

namespace kestrov {

// One service on the inference page: the service, its last probe's answer and how long that probe took, in whole
// milliseconds (none until it has been probed once). Its id is the service's.
struct ODServiceRow {
    QString id;
    Service service;
    ServiceStatus status;
    std::optional<qint64> latencyMs;

    bool operator==(const ODServiceRow&) const = default;
};

} // namespace kestrov
