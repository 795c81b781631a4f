#pragma once

#include "platform/DesktopNotifierError.h"
#include "platform/NotificationCategory.h"
#include "platform/NotificationRequest.h"
#include "platform/NotificationResponse.h"

#include <QFuture>
#include <QObject>

#include <expected>

namespace kestrov {

// Whether the application may show notifications. notDetermined means the user has not been asked
// yet; requestAuthorization() asks.
enum class NotificationAuthorization {
    notDetermined,
    denied,
    authorized,
};

using NotificationAdd = std::expected<void, DesktopNotifierError>;

// The desktop's notification centre. Every future finishes on the notifier's own thread (the main
// thread), so a caller may continue it synchronously there; a future is cancelled only when the
// notifier is destroyed before it answers.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    // The action of a click on the notification itself rather than on one of its buttons.
    static QString defaultActionIdentifier() { return QStringLiteral("default"); }

    using QObject::QObject;

    // Replaces the categories whose actions later requests offer.
    virtual void setCategories(const QList<NotificationCategory>& categories) = 0;

    virtual QFuture<NotificationAuthorization> authorizationStatus() = 0;
    // Asks the user once, where the desktop asks at all; true when notifications may be shown.
    virtual QFuture<bool> requestAuthorization() = 0;
    virtual QFuture<NotificationAdd> add(const NotificationRequest& request) = 0;

signals:
    // The user chose an action on one of this application's notifications.
    void responseReceived(const kestrov::NotificationResponse& response);
};

} // namespace kestrov
