#include "agent/TelemetryBundleError.h"

namespace kestrov {

QString description(const TelemetryBundleError& error)
{
    return std::visit([](const auto& cause) { return description(cause); }, error.error);
}

} // namespace kestrov
