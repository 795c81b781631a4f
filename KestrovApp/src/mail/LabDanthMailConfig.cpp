#include "mail/LabDanthMailConfig.h"

#include "design/settings/Preferences.h"
#include "json/UUIDText.h"
#include "mail/MailAddresses.h"

#include <QJsonArray>
#include <QJsonDocument>

#ifndef KESTROV_DEFAULT_MAIL_RECIPIENT
#define KESTROV_DEFAULT_MAIL_RECIPIENT ""
#endif

namespace kestrov {

namespace {

// The stored text as a JSON array of strings; none when it is anything else.
std::optional<QStringList> stringArray(const QVariant& stored)
{
    if (!stored.isValid())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!document.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString())
            return std::nullopt;
        strings << element.toString();
    }
    return strings;
}

QList<LabDanthEventKind> readMuteKinds(const QVariant& stored)
{
    QList<LabDanthEventKind> kinds;
    for (const QString& raw : stringArray(stored).value_or(QStringList{})) {
        const auto kind = enumFromRawValue<LabDanthEventKind>(raw);
        if (kind && !kinds.contains(*kind))
            kinds << *kind;
    }
    return kinds;
}

// One element that is no UUID empties the whole set.
QSet<QUuid> readMuteRunIDs(const QVariant& stored)
{
    QSet<QUuid> ids;
    for (const QString& text : stringArray(stored).value_or(QStringList{})) {
        const std::optional<QUuid> id = parseUUIDText(text);
        if (!id)
            return {};
        ids.insert(*id);
    }
    return ids;
}

std::optional<qint64> readPort(const QVariant& stored)
{
    bool ok = false;
    const qint64 port = stored.toLongLong(&ok);
    if (!ok || port < 1)
        return std::nullopt;
    return port;
}

} // namespace

bool LabDanthMailConfig::mutes(LabDanthEventKind kind, const std::optional<QUuid>& runID) const
{
    return muteKinds.contains(kind) || (runID && muteRunIDs.contains(*runID));
}

LabDanthMailConfig LabDanthMailConfig::read(const Preferences& preferences, const QStringList& defaultRecipients)
{
    const auto stored = [&preferences](const char* key) { return preferences.value(QLatin1StringView(key)); };
    LabDanthMailConfig config;
    config.recipients = parseRecipients(stored(PreferenceKey::emailRecipients).toString());
    if (config.recipients.isEmpty())
        config.recipients = defaultRecipients;
    config.notifyToken = stored(PreferenceKey::emailNotifyToken).toString();
    config.agentPortOverride = readPort(stored(PreferenceKey::emailAgentPort));
    config.muteKinds = readMuteKinds(stored(PreferenceKey::emailMuteKinds));
    config.muteRunIDs = readMuteRunIDs(stored(PreferenceKey::emailMuteRunIDs));
    return config;
}

QStringList LabDanthMailConfig::parseRecipients(QStringView text)
{
    return MailAddresses::validAddresses(text);
}

QString LabDanthMailConfig::recipientsText(const Preferences& preferences)
{
    const QString key = QLatin1StringView(PreferenceKey::emailRecipients);
    if (preferences.contains(key))
        return preferences.value(key).toString();
    return builtInRecipients().join(QStringLiteral(", "));
}

QString LabDanthMailConfig::recipientsPlaceholder()
{
    return QStringLiteral("ana@lab.example, bo@lab.example");
}

QStringList LabDanthMailConfig::builtInRecipients()
{
    const QString address = QStringLiteral(KESTROV_DEFAULT_MAIL_RECIPIENT);
    return address.isEmpty() ? QStringList{} : QStringList{address};
}

} // namespace kestrov
