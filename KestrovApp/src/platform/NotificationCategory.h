#pragma once

#include <QList>
#include <QString>

namespace kestrov {

struct NotificationAction {
    QString identifier{};
    QString title{};

    bool operator==(const NotificationAction&) const = default;
};

// The buttons a notification of one category offers, in this order.
struct NotificationCategory {
    QString identifier{};
    QList<NotificationAction> actions{};

    bool operator==(const NotificationCategory&) const = default;
};

} // namespace kestrov
