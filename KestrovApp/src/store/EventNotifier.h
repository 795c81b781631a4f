#pragma once

#include "events/LabDanthEvent.h"
#include "platform/DesktopNotifier.h"
#include "store/NotificationPermission.h"

#include <QObject>

namespace kestrov {

// Turns every application lab event into one desktop notification (the first subscriber of the
// EventBus).
class EventNotifier : public QObject {
    Q_OBJECT

public:
    explicit EventNotifier(DesktopNotifier& notifier, QObject* parent = nullptr);

    // Posts the event's notification once the desktop allows it; asks for permission at most once in
    // this notifier's life. Must be called on the main thread.
    void handle(const LabDanthEvent& event);

    // What handle() posts for the event.
    static NotificationRequest request(const LabDanthEvent& event);

private:
    DesktopNotifier& m_notifier;
    NotificationPermission m_permission;
};

} // namespace kestrov
