#pragma once

#include "wizard/WizardCheckStatus.h"

#include <ostream>

// Readable test failures for check statuses (found by argument-dependent lookup).
namespace kestrov {

inline void PrintTo(const WizardCheckStatus& status, std::ostream* out)
{
    const char* kind = status.isPassed()         ? "passed"
        : status.isFailed()                      ? "failed"
        : status == WizardCheckStatus::running() ? "running"
                                                 : "pending";
    *out << kind << " \"" << status.message().toStdString() << '"';
}

} // namespace kestrov
