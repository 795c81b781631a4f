#include "store/EventNotifier.h"

#include "concurrent/Chain.h"
#include "json/UUIDText.h"
#include "log/Log.h"
#include "store/LabDanthNotificationCategories.h"

namespace kestrov {

namespace {

const LogComponent log(logNotifications, "EventNotifier");

QString titlePrefix(LabDanthSeverity severity)
{
    switch (severity) {
    case LabDanthSeverity::info:
        return {};
    case LabDanthSeverity::warning:
        return QStringLiteral("\u26A0\uFE0E ");
    case LabDanthSeverity::critical:
        return QStringLiteral("\U0001F6D1 ");
    }
    return {};
}

} // namespace

EventNotifier::EventNotifier(DesktopNotifier& notifier, QObject* parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_permission(notifier)
{
}

NotificationRequest EventNotifier::request(const LabDanthEvent& event)
{
    NotificationRequest request;
    request.identifier = QStringLiteral("labdanth.") + uuidText(event.id);
    request.title = titlePrefix(event.severity) + title(event.kind) + QStringLiteral(" \u00B7 ") + event.serverName;
    request.body = event.summary;
    request.sound = event.severity == LabDanthSeverity::critical ? NotificationSound::defaultCriticalSound
                                                                 : NotificationSound::defaultSound;
    request.categoryIdentifier = LabDanthNotificationCategories::training();
    request.userInfo = {
        {QStringLiteral("eventID"), uuidText(event.id)},
        {QStringLiteral("kind"), rawValue(event.kind)},
        {QStringLiteral("serverName"), event.serverName},
        {QStringLiteral("runID"), event.runID ? uuidText(*event.runID) : QString()},
        {QStringLiteral("severity"), rawValue(event.severity)},
    };
    return request;
}

void EventNotifier::handle(const LabDanthEvent& event)
{
    m_permission.deliverWhenAllowed(this, [this, notification = request(event)](bool afterAsking) {
        chain(m_notifier.add(notification)).then(QtFuture::Launch::Sync, [afterAsking](const NotificationAdd& added) {
            if (added)
                return;
            log.warning() << (afterAsking ? "notify add (post-auth) failed:" : "notify add failed:")
                          << description(added.error());
        });
    });
}

} // namespace kestrov
