#include "store/UserNotificationRules.h"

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

QString key()
{
    return QStringLiteral("kestrov.userNotificationRules");
}

UserNotificationRules load(const QSettings& settings)
{
    const QJsonDocument document = QJsonDocument::fromJson(settings.value(key()).toByteArray());
    return UserNotificationRules::fromJson(document.object()).value_or(UserNotificationRules{});
}

bool save(QSettings& settings, const UserNotificationRules& rules)
{
    settings.setValue(key(), QJsonDocument(rules.toJson()).toJson(QJsonDocument::Compact));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace NotificationRulesSettings

} // namespace kestrov
