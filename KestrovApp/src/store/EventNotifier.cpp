#include "store/EventNotifier.h"

#include "json/UUIDText.h"
#include "store/LabDanthNotificationCategories.h"

#include <QPointer>

namespace kestrov {

namespace {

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
{
}

NotificationRequest EventNotifier::request(const LabDanthEvent& event)
{
    NotificationRequest request;
    request.identifier = QStringLiteral("labdanth.") + uuidText(event.id);
    request.title = titlePrefix(event.severity) + label(event.kind) + QStringLiteral(" \u00B7 ") + event.serverName;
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
    const NotificationRequest notification = request(event);
    m_notifier.authorizationStatus().then(QtFuture::Launch::Sync,
                                          [self = QPointer(this), notification](NotificationAuthorization status) {
                                              if (!self)
                                                  return;
                                              switch (status) {
                                              case NotificationAuthorization::authorized:
                                                  self->add(notification, "notify add failed: ");
                                                  break;
                                              case NotificationAuthorization::notDetermined:
                                                  self->requestAuthorizationThenDeliver(notification);
                                                  break;
                                              case NotificationAuthorization::denied:
                                                  break;
                                              }
                                          });
}

// An event that arrives after permission was asked for once is dropped while the status stays
// undetermined.
void EventNotifier::requestAuthorizationThenDeliver(const NotificationRequest& request)
{
    if (m_didRequestAuthorization)
        return;
    m_didRequestAuthorization = true;
    m_notifier.requestAuthorization().then(QtFuture::Launch::Sync, [self = QPointer(this), request](bool granted) {
        if (self && granted)
            self->add(request, "notify add (post-auth) failed: ");
    });
}

void EventNotifier::add(const NotificationRequest& request, const char* failurePrefix)
{
    m_notifier.add(request).then(QtFuture::Launch::Sync, [failurePrefix](const NotificationAdd& added) {
        if (!added)
            qWarning().noquote() << QStringLiteral("[EventNotifier] ") + QLatin1String(failurePrefix)
                    + description(added.error());
    });
}

} // namespace kestrov
