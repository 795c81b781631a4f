#include "secrets/KeychainPasswordStore.h"

#include "AppIdentity.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "concurrent/WaitForResult.h"
#include "secrets/QtKeychainSecretStore.h"
#include "text/TextRules.h"

#include <QHash>
#include <QMutex>

namespace kestrov {

struct KeychainPasswordStore::State {
    struct Entry {
        // Bumped by every save and delete, so an answer that started before one is not remembered.
        quint64 generation = 0;
        std::optional<std::optional<QString>> known;
    };

    explicit State(std::shared_ptr<SecretStore> store)
        : backend(std::move(store))
    {
    }

    std::optional<std::optional<QString>> known(const QString& account, quint64& generation)
    {
        QMutexLocker lock(&mutex);
        const Entry& entry = entries[account];
        generation = entry.generation;
        return entry.known;
    }

    quint64 forget(const QString& account)
    {
        QMutexLocker lock(&mutex);
        Entry& entry = entries[account];
        entry.known.reset();
        return ++entry.generation;
    }

    // A read's answer, unless a save or delete began since the read did.
    void remember(const QString& account, quint64 generation, const std::optional<QString>& password)
    {
        QMutexLocker lock(&mutex);
        Entry& entry = entries[account];
        if (entry.generation == generation)
            entry.known = password;
    }

    // The outcome of a save or delete, unless another one began since. Reads still under way date
    // from before it, so their answers are not remembered.
    void settle(const QString& account, quint64 generation, const std::optional<QString>& password)
    {
        QMutexLocker lock(&mutex);
        Entry& entry = entries[account];
        if (entry.generation == generation) {
            entry.known = password;
            ++entry.generation;
        }
    }

    const std::shared_ptr<SecretStore> backend;
    QMutex mutex;
    QHash<QString, Entry> entries;
};

namespace {

KeychainPasswordError storeFailure(SecretStoreError error)
{
    return KeychainPasswordError::unhandledStatus(static_cast<qint32>(error));
}

// The bytes as UTF-8 text, or none when they are not exactly that.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

// The answers of this store always carry a value, also should a backend give up on a call.
template <typename Result>
QFuture<Result> answered(QFuture<Result> future)
{
    return chain(future).onCanceled([] { return Result(std::unexpected(storeFailure(SecretStoreError::otherError))); });
}

// What the store remembers an item's answer under: the account alone names two items.
QString memoryKey(KeychainPasswordStore::Item item, const QString& account)
{
    return (item == KeychainPasswordStore::Item::sudo ? QStringLiteral("sudo:") : QStringLiteral("ssh:")) + account;
}

} // namespace

KeychainPasswordStore::KeychainPasswordStore(std::shared_ptr<SecretStore> backend)
    : m_state(std::make_shared<State>(std::move(backend)))
{
}

KeychainPasswordStore KeychainPasswordStore::system()
{
    static const KeychainPasswordStore store(std::make_shared<QtKeychainSecretStore>());
    return store;
}

QString KeychainPasswordStore::serviceName(Item item)
{
    static const QString ssh = mainBundleIdentifier() + QStringLiteral(".ssh-password");
    static const QString sudo = mainBundleIdentifier() + QStringLiteral(".sudo-password");
    return item == Item::sudo ? sudo : ssh;
}

// User and host trimmed: a record is saved trimmed, and an editor's draft that still holds a blank the user typed
// must name the item the saved record signs in with.
QString KeychainPasswordStore::account(const ServerConfig& server)
{
    ServerConfig trimmed;
    trimmed.user = TextRules::trimmed(server.user).toString();
    trimmed.host = TextRules::trimmed(server.host).toString();
    trimmed.port = server.port;
    return trimmed.displayAddress();
}

QFuture<PasswordChange>
KeychainPasswordStore::savePasswordAsync(const QString& password, const ServerConfig& server, Item item) const
{
    const QString name = account(server);
    const QString key = memoryKey(item, name);
    const quint64 generation = m_state->forget(key);
    return answered(chain(m_state->backend->write(serviceName(item), name, password.toUtf8()))
                        .then([state = m_state, key, generation, password](SecretChange written) -> PasswordChange {
                            if (!written)
                                return std::unexpected(storeFailure(written.error()));
                            state->settle(key, generation, password);
                            return {};
                        })
                        .future());
}

QFuture<PasswordRead> KeychainPasswordStore::passwordAsync(const ServerConfig& server, Item item) const
{
    const QString name = account(server);
    const QString key = memoryKey(item, name);
    quint64 generation = 0;
    if (auto known = m_state->known(key, generation))
        return readyFuture(PasswordRead(*known));
    return answered(chain(m_state->backend->read(serviceName(item), name))
                        .then([state = m_state, key, generation](SecretRead read) -> PasswordRead {
                            if (!read)
                                return std::unexpected(storeFailure(read.error()));
                            std::optional<QString> password;
                            if (*read) {
                                password = strictUtf8(**read);
                                if (!password)
                                    return std::unexpected(KeychainPasswordError::invalidPasswordData());
                            }
                            state->remember(key, generation, password);
                            return password;
                        })
                        .future());
}

QFuture<PasswordChange> KeychainPasswordStore::deletePasswordAsync(const ServerConfig& server, Item item) const
{
    const QString name = account(server);
    const QString key = memoryKey(item, name);
    const quint64 generation = m_state->forget(key);
    return answered(chain(m_state->backend->remove(serviceName(item), name))
                        .then([state = m_state, key, generation](SecretChange removed) -> PasswordChange {
                            if (!removed)
                                return std::unexpected(storeFailure(removed.error()));
                            state->settle(key, generation, std::nullopt);
                            return {};
                        })
                        .future());
}

PasswordChange KeychainPasswordStore::savePassword(const QString& password, const ServerConfig& server, Item item) const
{
    return waitForResult(savePasswordAsync(password, server, item));
}

PasswordRead KeychainPasswordStore::password(const ServerConfig& server, Item item) const
{
    return waitForResult(passwordAsync(server, item));
}

bool KeychainPasswordStore::hasPassword(const ServerConfig& server, Item item) const
{
    const PasswordRead read = password(server, item);
    return read && read->has_value();
}

PasswordChange KeychainPasswordStore::deletePassword(const ServerConfig& server, Item item) const
{
    return waitForResult(deletePasswordAsync(server, item));
}

} // namespace kestrov
