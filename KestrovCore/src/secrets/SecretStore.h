#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

// Why a secret-store call failed. The numbers are QtKeychain's error codes, whichever backend
// answers, so a status shown to the user means the same thing everywhere.
enum class SecretStoreError : qint32 {
    couldNotDeleteEntry = 2,
    accessDeniedByUser = 3,
    accessDenied = 4, // for instance a locked collection
    noBackendAvailable = 5,
    notImplemented = 6,
    otherError = 7, // also: no Secret Service on the session bus, or no session bus at all
};

using SecretRead = std::expected<std::optional<QByteArray>, SecretStoreError>;
using SecretChange = std::expected<void, SecretStoreError>;

// A store of secrets, each filed under a service and an account. The answers arrive as futures that
// always finish with a value (never cancelled), on a thread of the store's choosing: continue them
// with .then(context, ...) on the main thread, or wait for them on a worker thread. A store never
// keeps a secret in the clear as a fallback.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret, or none when there is no item for (service, account).
    virtual QFuture<SecretRead> read(const QString& service, const QString& account) = 0;
    // Adds the item, or replaces the secret of the existing one.
    virtual QFuture<SecretChange> write(const QString& service, const QString& account, const QByteArray& secret) = 0;
    // Removes the item; when there is none, that is success.
    virtual QFuture<SecretChange> remove(const QString& service, const QString& account) = 0;
};

} // namespace kestrov
