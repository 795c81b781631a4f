#pragma once

#include "secrets/SecretStore.h"

namespace kestrov {

// The desktop's own secret store through QtKeychain: the Secret Service (gnome-keyring, KWallet) on
// Linux, the Keychain on macOS. QtKeychain's insecure fallback stays off, so without a Secret
// Service a write fails instead of landing in a plaintext settings file.
//
// QtKeychain runs a job on the thread that starts it, needs that thread's event loop, and queues
// jobs in one process-wide executor. So every instance hands its jobs to one thread with its own
// event loop, started on first use and stopped when the QCoreApplication is destroyed; answers come
// back through the futures, and calls made after the stop fail with otherError, as does a call the
// Secret Service leaves unanswered for 30 s. On Linux a call fails the same way at once while no keyring
// owns its name on the session bus and none can be started there, so a desktop without one does not pay a
// keyring client's setup on every read. Nothing here waits on the caller's thread.
class QtKeychainSecretStore final : public SecretStore {
public:
    QFuture<SecretRead> read(const QString& service, const QString& account) override;
    QFuture<SecretChange> write(const QString& service, const QString& account, const QByteArray& secret) override;
    QFuture<SecretChange> remove(const QString& service, const QString& account) override;
};

} // namespace kestrov
