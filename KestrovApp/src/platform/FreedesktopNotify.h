#pragma once

#include "platform/NotificationCategory.h"
#include "platform/NotificationRequest.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace kestrov {

// The arguments of one org.freedesktop.Notifications.Notify call, made from a request.
struct FreedesktopNotify {
    QString appName{};
    uint replacesId = 0;
    QString appIcon{};
    QString summary{};
    QString body{};
    QStringList actions{}; // key, label, key, label, ...
    QVariantMap hints{};
    int expireTimeout = -1; // the server's own choice

    // The title is the summary; the subtitle, when there is one, is the body's first line. The body is
    // escaped when the server reads markup ("body-markup"), and the actions, "default" (a click on the
    // notification) first, are offered only to servers that show them ("actions").
    static FreedesktopNotify
    make(const NotificationRequest& request, const QList<NotificationAction>& actions, const QStringList& capabilities);

    // The subtitle line and the body as plain text, as a tray message shows them.
    static QString plainBody(const NotificationRequest& request);

    // In the order Notify takes them (susssasa{sv}i).
    QVariantList arguments() const;

    bool operator==(const FreedesktopNotify&) const = default;
};

} // namespace kestrov
