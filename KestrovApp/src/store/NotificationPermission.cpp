#include "store/NotificationPermission.h"

#include "concurrent/Chain.h"

namespace kestrov {

void NotificationPermission::deliverWhenAllowed(QObject* owner, Deliver deliver)
{
    // On the owner's thread, where this permission and what `deliver` reaches live; a step on a
    // destroyed owner never runs.
    chain(m_notifier.authorizationStatus())
        .then(owner, [this, owner, deliver = std::move(deliver)](NotificationAuthorization status) {
            switch (status) {
            case NotificationAuthorization::authorized:
                deliver(false);
                break;
            case NotificationAuthorization::notDetermined:
                requestOnceAndDeliver(owner, deliver);
                break;
            case NotificationAuthorization::denied:
                break;
            }
        });
}

void NotificationPermission::requestOnceAndDeliver(QObject* owner, Deliver deliver)
{
    if (m_didRequestAuthorization)
        return;
    m_didRequestAuthorization = true;
    chain(m_notifier.requestAuthorization()).then(owner, [deliver = std::move(deliver)](bool granted) {
        if (granted)
            deliver(true);
    });
}

} // namespace kestrov
