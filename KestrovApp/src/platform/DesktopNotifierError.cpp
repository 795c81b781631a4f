#include "platform/DesktopNotifierError.h"

namespace kestrov {

QString description(const DesktopNotifierError& error)
{
    switch (error.kind) {
    case DesktopNotifierError::Kind::noNotificationService:
        return QStringLiteral("No notification service is running in this desktop session.");
    case DesktopNotifierError::Kind::serviceFailed:
        return QStringLiteral("The notification service refused the notification: %1").arg(error.message);
    }
    return {};
}

} // namespace kestrov
