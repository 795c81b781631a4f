#pragma once

#include <QString>
#include <QVariantMap>

namespace kestrov {

enum class NotificationSound {
    defaultSound,
    defaultCriticalSound,
};

// How strongly a notification may interrupt: timeSensitive is for what needs attention now.
enum class NotificationInterruptionLevel {
    active,
    timeSensitive,
};

// One desktop notification to show now. A request whose identifier matches a notification still on
// screen replaces it.
struct NotificationRequest {
    QString identifier{};
    QString title{};
    QString subtitle{};
    QString body{}; // plain text; a backend escapes it where its server reads markup
    NotificationSound sound = NotificationSound::defaultSound;
    QString categoryIdentifier{}; // picks the action buttons (see NotificationCategory)
    QString threadIdentifier{}; // notifications of one thread belong together
    QString summaryArgument{};
    int summaryArgumentCount = 0;
    QString targetContentIdentifier{};
    NotificationInterruptionLevel interruptionLevel = NotificationInterruptionLevel::active;
    QVariantMap userInfo{}; // kept by the app and handed back with the user's answer

    bool operator==(const NotificationRequest&) const = default;
};

} // namespace kestrov
