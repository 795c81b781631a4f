#include "secrets/KeychainPasswordError.h"

namespace kestrov {

QString description(const KeychainPasswordError& error)
{
    switch (error.kind) {
    case KeychainPasswordError::Kind::unhandledStatus:
        return QStringLiteral("Keyring operation failed with status ") + QString::number(error.status) + u'.';
    case KeychainPasswordError::Kind::invalidPasswordData:
        return QStringLiteral("The saved password could not be decoded.");
    }
    return {};
}

} // namespace kestrov
