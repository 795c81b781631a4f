#pragma once

#include "secrets/SecretStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrov {

class Preferences;

// The OpenRouter key as the settings field edits it. The key lives only in the secret store's item of the key
// lookup (OpenRouterKey::secretService(), secretAccount()), never in the preferences file, which is plain text. A
// key found only in the older "openrouterAPIKey" preference moves into the store once; the preference goes only
// after the store took the key. An edit is written writeDelay after the last keystroke or at flush(); an empty
// text removes the item. Writes go out one at a time in the order made. A store that refuses keeps nothing: the
// text stays in the field and error() says why. Main thread only.
class OpenRouterKeySetting : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds writeDelay{500};
    static inline const QString legacyPreference = QStringLiteral("openrouterAPIKey");

    // The secret-store item the key is kept in.
    struct Item {
        QString service;
        QString account;
    };
    // The item the key lookup reads.
    static Item lookupItem();

    // `item`: the lookup's unless given (tests that must not share it).
    OpenRouterKeySetting(std::shared_ptr<SecretStore> store,
                         Preferences& preferences,
                         std::optional<Item> item = std::nullopt,
                         QObject* parent = nullptr);
    // An edit still waiting is sent on its way; its answer then reaches no one.
    ~OpenRouterKeySetting() override;

    // Reads the saved key and tells it through loaded(), unless the user edited meanwhile.
    void load();
    void edit(const QString& text);
    // Writes the waiting edit now.
    void flush();

    bool hasPendingEdit() const { return m_pending.has_value(); }
    bool isWriting() const { return m_writing; }
    // Why the last write or read failed; none after a success.
    const std::optional<QString>& error() const { return m_error; }

signals:
    void loaded(const QString& key);
    void errorChanged();
    // A write (or removal) came back, whatever its outcome.
    void settled();

private:
    QFuture<SecretChange> send(const QString& text);
    void write(const QString& text);
    void moveLegacyKey(const QString& key);
    void setError(std::optional<QString> error);

    std::shared_ptr<SecretStore> m_store;
    Preferences& m_preferences;
    Item m_item;
    QTimer m_delay;
    std::optional<QString> m_pending;
    std::optional<QString> m_queued;
    bool m_writing = false;
    bool m_edited = false;
    std::optional<QString> m_error;
};

} // namespace kestrov
