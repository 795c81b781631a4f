#pragma once

#include "platform/DesktopNotifier.h"

#include <QObject>

#include <functional>

namespace kestrov {

// One notifier's use of the desktop's permission: it delivers at once while authorised, asks the user
// at most once in its life while undecided (delivering that one notification if granted, and dropping
// later ones while the status stays undecided), and delivers nothing while denied.
class NotificationPermission {
public:
    // Called with true when the permission was granted by asking just now.
    using Deliver = std::function<void(bool afterAsking)>;

    explicit NotificationPermission(DesktopNotifier& notifier)
        : m_notifier(notifier)
    {
    }

    // `deliver` runs only while `owner`, which holds this permission, still exists.
    void deliverWhenAllowed(QObject* owner, Deliver deliver);

private:
    void requestOnceAndDeliver(QObject* owner, Deliver deliver);

    DesktopNotifier& m_notifier;
    bool m_didRequestAuthorization = false;
};

} // namespace kestrov
