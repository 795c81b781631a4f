#pragma once

#include "secrets/KeychainPasswordError.h"
#include "secrets/SecretStore.h"
#include "servers/ServerConfig.h"

#include <QFuture>
#include <QString>

#include <expected>
#include <memory>
#include <optional>

namespace kestrov {

using PasswordRead = std::expected<std::optional<QString>, KeychainPasswordError>;
using PasswordChange = std::expected<void, KeychainPasswordError>;

// The saved SSH password of a server, kept in the secret store under the service
// "<main bundle identifier>.ssh-password" and the account "destination:port", and its sudo password
// in a second item of the same account under "<main bundle identifier>.sudo-password". An item
// belongs to the destination and port, not to a record: records that share user, host and port
// share it.
//
// The SSH runner reads the password on every command, so the store remembers the latest answer per
// account: reads after the first are answered from memory, and a save or delete made through this
// store replaces what it remembers. Copies of a store share that memory; stores made separately do
// not, so the program uses one (system()). Errors are never remembered.
//
// Every call comes in two forms. The ...Async ones return at once and suit the main thread
// (continue with .then(context, ...)); the plain ones wait for the answer and are for worker
// threads only, never the main thread.
class KeychainPasswordStore {
public:
    // Which of the account's two items a call is about.
    enum class Item { ssh, sudo };

    explicit KeychainPasswordStore(std::shared_ptr<SecretStore> backend);

    // The store over the desktop's secret service, one per process.
    static KeychainPasswordStore system();

    static QString serviceName(Item item = Item::ssh);
    static QString account(const ServerConfig& server);

    // Adds or replaces the password; an empty password is saved like any other.
    QFuture<PasswordChange>
    savePasswordAsync(const QString& password, const ServerConfig& server, Item item = Item::ssh) const;
    // The saved password (possibly empty), or none when nothing is saved for the server.
    QFuture<PasswordRead> passwordAsync(const ServerConfig& server, Item item = Item::ssh) const;
    // Removes the password; when none was saved, that is success.
    QFuture<PasswordChange> deletePasswordAsync(const ServerConfig& server, Item item = Item::ssh) const;

    PasswordChange savePassword(const QString& password, const ServerConfig& server, Item item = Item::ssh) const;
    PasswordRead password(const ServerConfig& server, Item item = Item::ssh) const;
    // True exactly when password() answers with a password and without an error.
    bool hasPassword(const ServerConfig& server, Item item = Item::ssh) const;
    PasswordChange deletePassword(const ServerConfig& server, Item item = Item::ssh) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kestrov
