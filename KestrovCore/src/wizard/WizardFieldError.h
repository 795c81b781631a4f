#pragma once

#include <QHashFunctions>
#include <QString>

namespace kestrov {

// One problem of the connection form; a form's problems form a set.
enum class WizardFieldError { emptyHost, invalidPort, emptyUsername, emptyKeyPath, emptyPassword };

// The fixed sentence shown under the field.
QString message(WizardFieldError error);

inline size_t qHash(WizardFieldError error, size_t seed = 0)
{
    return ::qHash(static_cast<int>(error), seed);
}

} // namespace kestrov
