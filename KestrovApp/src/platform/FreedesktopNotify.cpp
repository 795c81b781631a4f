#include "platform/FreedesktopNotify.h"

#include "platform/DesktopNotifier.h"

namespace kestrov {

namespace {

// Urgency levels as freedesktop notification servers number them.
constexpr uchar normalUrgency = 1;
constexpr uchar criticalUrgency = 2;

QString soundName(NotificationSound sound)
{
    switch (sound) {
    case NotificationSound::defaultSound:
        return QStringLiteral("message-new-instant");
    case NotificationSound::defaultCriticalSound:
        return QStringLiteral("dialog-warning");
    }
    return {};
}

} // namespace

FreedesktopNotify FreedesktopNotify::make(const NotificationRequest& request,
                                          const QList<NotificationAction>& actions,
                                          const QStringList& capabilities)
{
    FreedesktopNotify call;
    call.summary = request.title;
    const QString body = plainBody(request);
    call.body = capabilities.contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body;
    if (capabilities.contains(QStringLiteral("actions"))) {
        call.actions = {DesktopNotifier::defaultActionIdentifier(), QString()};
        for (const NotificationAction& action : actions)
            call.actions << action.identifier << action.title;
    }
    const bool timeSensitive = request.interruptionLevel == NotificationInterruptionLevel::timeSensitive;
    call.hints.insert(QStringLiteral("urgency"), QVariant::fromValue(timeSensitive ? criticalUrgency : normalUrgency));
    call.hints.insert(QStringLiteral("sound-name"), soundName(request.sound));
    return call;
}

QString FreedesktopNotify::plainBody(const NotificationRequest& request)
{
    if (request.subtitle.isEmpty())
        return request.body;
    if (request.body.isEmpty())
        return request.subtitle;
    return request.subtitle + QLatin1Char('\n') + request.body;
}

QVariantList FreedesktopNotify::arguments() const
{
    return {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout};
}

} // namespace kestrov
