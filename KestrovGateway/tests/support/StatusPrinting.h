#pragma once

#include "status/ServiceStatus.h"

#include <ostream>

namespace kestrov {

// A probe's answer in test failures: "up summary=<...> error=<...>".
inline void PrintTo(const ServiceStatus& status, std::ostream* out)
{
    static const char* const states[] = {"up", "down", "unknown"};
    *out << states[static_cast<int>(status.state)];
    if (status.summary)
        *out << " summary=<" << status.summary->toStdString() << '>';
    if (status.error)
        *out << " error=<" << status.error->toStdString() << '>';
}

} // namespace kestrov
