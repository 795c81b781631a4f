#pragma once

#include "registry/Service.h"
#include "status/ServiceStatus.h"

#include <QString>

namespace kestrov {

// One service of the services panel with its last probe answer; the service's id is the row's identity.
struct ServiceRow {
    Service service;
    ServiceStatus status;

    QString id() const { return service.id; }

    bool operator==(const ServiceRow&) const = default;
};

// The outcome of an action, as the panel's toast shows it.
struct ServiceToast {
    QString message;
    bool isError = false;

    bool operator==(const ServiceToast&) const = default;
};

} // namespace kestrov
