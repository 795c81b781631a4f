#include "store/NotificationPermission.h"

#include <QPointer>

namespace kestrov {

void NotificationPermission::deliverWhenAllowed(QObject* owner, Deliver deliver)
{
    m_notifier.authorizationStatus().then(
        QtFuture::Launch::Sync,
        [this, owner = QPointer(owner), deliver = std::move(deliver)](NotificationAuthorization status) {
            if (!owner)
                return;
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
    m_notifier.requestAuthorization().then(QtFuture::Launch::Sync,
                                           [owner = QPointer(owner), deliver = std::move(deliver)](bool granted) {
                                               if (owner && granted)
                                                   deliver(true);
                                           });
}

} // namespace kestrov
