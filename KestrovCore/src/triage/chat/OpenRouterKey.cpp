#include "triage/chat/OpenRouterKey.h"

#include "AppIdentity.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "secrets/SecretStore.h"
#include "text/TextRules.h"
#include "triage/http/HttpExchange.h"

#include <QDir>
#include <QFile>

namespace kestrov {

namespace {

using Key = std::optional<QString>;

Key nonEmpty(const Key& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

Key fromKeyFile()
{
    QFile file(OpenRouterKey::keyFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    const auto text = utf8Text(bytes);
    if (!text)
        return std::nullopt;
    return nonEmpty(TextRules::trimmed(*text).toString());
}

// The sources after the secret store, in order.
Key fromPreferenceOrFile(const SavedKeyReader& legacyPreference)
{
    if (legacyPreference) {
        if (auto key = nonEmpty(legacyPreference()))
            return key;
    }
    return fromKeyFile();
}

Key fromStoredSecret(const SecretRead& read)
{
    if (!read || !*read)
        return std::nullopt;
    return nonEmpty(utf8Text(**read));
}

} // namespace

QFuture<Key> OpenRouterKey::lookUp(const OpenRouterKeySources& sources)
{
    if (auto key = nonEmpty(qEnvironmentVariable("OPENROUTER_API_KEY")))
        return readyFuture(key);
    if (!sources.secretStore)
        return readyFuture(fromPreferenceOrFile(sources.legacyPreference));
    return chain(sources.secretStore->read(secretService(), secretAccount()))
        .then(QtFuture::Launch::Sync, [legacyPreference = sources.legacyPreference](const SecretRead& read) {
            if (auto key = fromStoredSecret(read))
                return key;
            return fromPreferenceOrFile(legacyPreference);
        });
}

QString OpenRouterKey::secretService()
{
    return mainBundleIdentifier() + QStringLiteral(".openrouter-api-key");
}

QString OpenRouterKey::secretAccount()
{
    return QStringLiteral("openrouterAPIKey");
}

QString OpenRouterKey::keyFilePath()
{
    return QDir::homePath() + QStringLiteral("/.oriv-danth/openrouter.key");
}

} // namespace kestrov
