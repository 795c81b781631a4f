#include "models/ClaudeDefaultModel.h"

#include "json/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kestrov::ClaudeDefaultModel {

namespace {

const QString modelKey = QStringLiteral("model");

std::optional<QJsonObject> settingsObject(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QString description(UpdateError error)
{
    switch (error) {
    case UpdateError::notAnObject:
        return QStringLiteral("The settings file does not hold a JSON object.");
    }
    return {};
}

std::optional<QString> current(const std::optional<QByteArray>& settingsJSON)
{
    if (!settingsJSON)
        return std::nullopt;
    const auto settings = settingsObject(*settingsJSON);
    if (!settings || !settings->value(modelKey).isString())
        return std::nullopt;
    return settings->value(modelKey).toString();
}

std::expected<QByteArray, UpdateError> updated(const std::optional<QByteArray>& settingsJSON, const QString& model)
{
    QJsonObject settings;
    if (settingsJSON && !settingsJSON->isEmpty()) {
        const auto parsed = settingsObject(*settingsJSON);
        if (!parsed)
            return std::unexpected(UpdateError::notAnObject);
        settings = *parsed;
    }
    settings.insert(modelKey, model);
    return JsonText::pretty(settings);
}

} // namespace kestrov::ClaudeDefaultModel
