#include "screens/admin/OpenRouterKeySetting.h"

#include "concurrent/Chain.h"
#include "design/settings/Preferences.h"
#include "screens/admin/SettingsFigures.h"
#include "triage/chat/OpenRouterKey.h"

#include <utility>

namespace kestrov {

OpenRouterKeySetting::Item OpenRouterKeySetting::lookupItem()
{
    return {OpenRouterKey::secretService(), OpenRouterKey::secretAccount()};
}

OpenRouterKeySetting::OpenRouterKeySetting(std::shared_ptr<SecretStore> store,
                                           Preferences& preferences,
                                           std::optional<Item> item,
                                           QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_preferences(preferences)
    , m_item(item.value_or(lookupItem()))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(writeDelay);
    connect(&m_delay, &QTimer::timeout, this, &OpenRouterKeySetting::flush);
}

OpenRouterKeySetting::~OpenRouterKeySetting()
{
    if (m_writing && !m_pending)
        m_pending = m_queued;
    if (m_pending)
        send(*m_pending);
}

void OpenRouterKeySetting::load()
{
    chain(m_store->read(m_item.service, m_item.account)).then(this, [this](const SecretRead& read) {
        if (m_edited)
            return;
        const QString legacy = m_preferences.value(legacyPreference).toString();
        if (read && *read) {
            // The store's key is the one in force: a copy still in the clear serves nothing and goes.
            if (m_preferences.contains(legacyPreference))
                m_preferences.remove(legacyPreference);
            emit loaded(QString::fromUtf8(**read));
            return;
        }
        if (!legacy.isEmpty()) {
            emit loaded(legacy);
            moveLegacyKey(legacy);
            return;
        }
        if (!read)
            setError(SettingsFigures::keyReadError(read.error()));
    });
}

void OpenRouterKeySetting::edit(const QString& text)
{
    m_edited = true;
    m_pending = text;
    m_delay.start();
}

void OpenRouterKeySetting::flush()
{
    m_delay.stop();
    if (!m_pending)
        return;
    const QString text = *std::exchange(m_pending, std::nullopt);
    if (m_writing)
        m_queued = text;
    else
        write(text);
}

QFuture<SecretChange> OpenRouterKeySetting::send(const QString& text)
{
    if (text.isEmpty())
        return m_store->remove(m_item.service, m_item.account);
    return m_store->write(m_item.service, m_item.account, text.toUtf8());
}

void OpenRouterKeySetting::write(const QString& text)
{
    m_writing = true;
    chain(send(text)).then(this, [this](const SecretChange& change) {
        m_writing = false;
        if (change) {
            // Only now may the old copy go: until the store holds the key, the preference is the user's only one.
            m_preferences.remove(legacyPreference);
            setError(std::nullopt);
        } else {
            setError(SettingsFigures::keySaveError(change.error()));
        }
        if (m_queued)
            write(*std::exchange(m_queued, std::nullopt));
        emit settled();
    });
}

void OpenRouterKeySetting::moveLegacyKey(const QString& key)
{
    if (m_writing)
        m_queued = key;
    else
        write(key);
}

void OpenRouterKeySetting::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

} // namespace kestrov
