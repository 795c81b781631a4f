#pragma once

#include "model/LabEvent.h"
#include "platform/DesktopNotifier.h"
#include "store/NotificationPermission.h"
#include "store/UserNotificationRules.h"
#include "store/ViewerRole.h"
#include "time/Clock.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace kestrov {

// Delivers the servers' lab events of each refresh as desktop notifications: recent ones only, as the
// user's rules allow, only the monitored user's own for role user, each at most once, and at most
// eight per refresh.
class LabDanthNotifier : public QObject {
    Q_OBJECT

public:
    // How far an event's time may lie from now, either way, for it to notify.
    static constexpr qint64 windowSeconds = 600;
    static constexpr qsizetype maxPerPublish = 8;
    static constexpr qsizetype rememberedKeyLimit = 500;

    LabDanthNotifier(DesktopNotifier& notifier, Clock clock = systemClock(), QObject* parent = nullptr);

    // Called after every refresh with the snapshot's lab events. Must be called on the main thread.
    void publish(const QList<LabEvent>& events,
                 ViewerRole viewerRole,
                 const QString& username,
                 const UserNotificationRules& rules);

    // The events of `events` that may notify, in their order (before the per-publish limit).
    QList<LabEvent> candidates(const QList<LabEvent>& events,
                               ViewerRole viewerRole,
                               const QString& username,
                               const UserNotificationRules& rules) const;

    static QString nativeNotificationTitle(const LabEvent& event);
    static QString nativeNotificationSubtitle(const LabEvent& event);
    static QString nativeNotificationBody(const LabEvent& event);
    static QString nativeNotificationCategoryIdentifier(const LabEvent& event);
    static QString nativeNotificationSummaryArgument(const LabEvent& event);
    // What deliver posts for the event.
    static NotificationRequest request(const LabEvent& event);

private:
    // Records the event's delivery key; true when it is new. The oldest keys beyond the limit are
    // forgotten, so their events may notify again.
    bool remember(const LabEvent& event, ViewerRole viewerRole, const QString& username);

    DesktopNotifier& m_notifier;
    NotificationPermission m_permission;
    Clock m_clock;
    QSet<QString> m_deliveredEventIDs;
    QList<QString> m_deliveredEventOrder; // oldest first
};

} // namespace kestrov
