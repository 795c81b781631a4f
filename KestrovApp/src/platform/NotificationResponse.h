#pragma once

#include <QString>
#include <QVariantMap>

namespace kestrov {

// The user's answer to a notification: which action (one of its category's, or
// DesktopNotifier::defaultActionIdentifier for a click on the notification itself), on which
// request, with the userInfo that request carried.
struct NotificationResponse {
    QString actionIdentifier{};
    QString requestIdentifier{};
    QString categoryIdentifier{};
    QVariantMap userInfo{};

    bool operator==(const NotificationResponse&) const = default;
};

} // namespace kestrov
