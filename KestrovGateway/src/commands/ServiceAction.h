#pragma once

#include "commands/ServiceCommand.h"
#include "status/ServiceStatus.h"

#include <QSet>
#include <QString>

namespace kestrov {

// One button of a service: the command it runs and the probe states in which it is offered.
struct ServiceAction {
    QString label; // the button's title: "Start", "Restart shim"
    QSet<ServiceStatus::State> showWhen;
    ServiceCommand command;
    bool isPrimary = false; // the service's main action in those states

    bool operator==(const ServiceAction&) const = default;

    bool applies(ServiceStatus::State state) const { return showWhen.contains(state); }
};

} // namespace kestrov
