#include "wizard/WizardFieldError.h"

namespace kestrov {

QString message(WizardFieldError error)
{
    switch (error) {
    case WizardFieldError::emptyHost:
        return QStringLiteral("Host is required.");
    case WizardFieldError::invalidPort:
        return QStringLiteral("Port must be between 1 and 65535.");
    case WizardFieldError::emptyUsername:
        return QStringLiteral("SSH username is required.");
    case WizardFieldError::emptyKeyPath:
        return QStringLiteral("SSH key path is required.");
    case WizardFieldError::emptyPassword:
        return QStringLiteral("Password is required.");
    }
    return {};
}

} // namespace kestrov
