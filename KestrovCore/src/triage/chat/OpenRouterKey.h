#pragma once

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrov {

class SecretStore;

// A key the application keeps outside the secret store, read afresh on every call; none when
// nothing is saved. It may be called from any thread.
using SavedKeyReader = std::function<std::optional<QString>()>;

// Where the application keeps the key the user saved in Settings.
struct OpenRouterKeySources {
    // The secret store, where Settings saves the key (OpenRouterKey::secretService()); none: skipped.
    std::shared_ptr<SecretStore> secretStore{};
    // The older "openrouterAPIKey" preference, still read when the store holds no key.
    SavedKeyReader legacyPreference{};
};

// Where the OpenRouter API key comes from.
namespace OpenRouterKey {

// The first of these that yields a non-empty text, looked up afresh on every call:
// 1. the environment variable "OPENROUTER_API_KEY", as it is (not trimmed);
// 2. the secret store's item (secretService(), secretAccount()) as UTF-8, as it is; a store that
//    fails (locked, no Secret Service) counts as holding no key;
// 3. the legacy preference, as it is;
// 4. the file "~/.oriv-danth/openrouter.key" read whole as UTF-8, trimmed of white space and line
//    breaks; a missing or unreadable file, or one that is not UTF-8, counts as no key.
// The future always finishes with a value, on the caller's thread when the environment answers,
// else on the store's.
QFuture<std::optional<QString>> lookUp(const OpenRouterKeySources& sources);

// The secret-store item of the key: the service "<bundle identifier>.openrouter-api-key" and the
// account "openrouterAPIKey".
QString secretService();
QString secretAccount();

// "~/.oriv-danth/openrouter.key" under the current home folder.
QString keyFilePath();

} // namespace OpenRouterKey

} // namespace kestrov
