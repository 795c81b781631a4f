#pragma once

#include "commands/ServiceCommand.h"
#include "commands/ServiceCommandError.h"

#include <QFuture>
#include <QString>

#include <expected>
#include <functional>

namespace kestrov {

// The one-line result text of a command that succeeded, or why it failed.
using ServiceCommandOutcome = std::expected<QString, ServiceCommandFailure>;

// Receives the lines a command reports while it runs; may be called on any thread.
using ServiceCommandLog = std::function<void(const QString& line)>;

// Carries a ServiceCommand out. Shared by reference between its holders.
class ServiceCommandRunner {
public:
    virtual ~ServiceCommandRunner() = default;

    // The future always finishes; `log`, when given, hears the command and its children's output.
    virtual QFuture<ServiceCommandOutcome> perform(const ServiceCommand& command, ServiceCommandLog log) const = 0;

    QFuture<ServiceCommandOutcome> perform(const ServiceCommand& command) const { return perform(command, {}); }
};

} // namespace kestrov
