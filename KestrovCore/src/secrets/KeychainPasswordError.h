#pragma once

#include <QString>

namespace kestrov {

// Why saving, reading or deleting a saved SSH password failed.
struct KeychainPasswordError {
    enum class Kind { unhandledStatus, invalidPasswordData };

    Kind kind = Kind::unhandledStatus;
    // The secret store's status code (QtKeychain's error numbers); 0 for invalidPasswordData.
    qint32 status = 0;

    static KeychainPasswordError unhandledStatus(qint32 status) { return {Kind::unhandledStatus, status}; }
    static KeychainPasswordError invalidPasswordData() { return {Kind::invalidPasswordData, 0}; }

    bool operator==(const KeychainPasswordError&) const = default;
};

QString description(const KeychainPasswordError& error);

} // namespace kestrov
