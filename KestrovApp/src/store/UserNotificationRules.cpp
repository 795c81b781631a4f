#include "store/UserNotificationRules.h"

#include "design/settings/Preferences.h"

#include <QJsonDocument>

namespace kestrov {

bool UserNotificationRules::allows(const LabEvent& event) const
{
    const QString& category = event.category;
    if (category == u"training_activity")
        return trainingStarts;
    if (category == u"notebook_activity" || category == u"scheduler_activity")
        return notebookAndSchedulers;
    if (category == u"process_anomaly" || category == u"process" || category == u"zombie_process")
        return resourcePressure;
    if (category == u"collection")
        return collectionIssues;
    return event.severity != AlertSeverity::info && resourcePressure;
}

namespace NotificationRulesSettings {

UserNotificationRules load(const Preferences& preferences)
{
    const QByteArray stored = preferences.value(QLatin1StringView(PreferenceKey::userNotificationRules)).toByteArray();
    const QJsonDocument document = QJsonDocument::fromJson(stored);
    return UserNotificationRules::fromJson(document.object()).value_or(UserNotificationRules{});
}

bool save(Preferences& preferences, const UserNotificationRules& rules)
{
    preferences.setValue(QLatin1StringView(PreferenceKey::userNotificationRules),
                         QJsonDocument(rules.toJson()).toJson(QJsonDocument::Compact));
    return preferences.isSaving();
}

} // namespace NotificationRulesSettings

} // namespace kestrov
