#include "store/RunPassportSettings.h"

#include "design/settings/Preferences.h"
#include "json/JsonText.h"

#include <QJsonDocument>

namespace kestrov::RunPassportSettings {

namespace {

using Codec = JsonCodec<QList<UserRunPassportRecord>>;

} // namespace

std::optional<QByteArray> encode(const QList<UserRunPassportRecord>& passports)
{
    const QJsonValue json = Codec::write(passports);
    if (JsonText::nonFiniteNumberPath(json))
        return std::nullopt;
    return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
}

QList<UserRunPassportRecord> decode(const QByteArray& stored)
{
    const QJsonDocument document = QJsonDocument::fromJson(stored);
    return Codec::read(document.array(), JsonContext{}).value_or(QList<UserRunPassportRecord>{});
}

QList<UserRunPassportRecord> load(const Preferences& preferences)
{
    return decode(preferences.value(QLatin1StringView(PreferenceKey::userRunPassports)).toByteArray());
}

bool save(Preferences& preferences, const QByteArray& encoded)
{
    preferences.setValue(QLatin1StringView(PreferenceKey::userRunPassports), encoded);
    return preferences.isSaving();
}

} // namespace kestrov::RunPassportSettings
