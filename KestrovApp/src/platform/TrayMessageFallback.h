#pragma once

#include "platform/NotificationRequest.h"

#include <QString>

#include <functional>

namespace kestrov {

// The tray icon's own message balloon, for desktops without a notification server. The shell fills
// it from its QSystemTrayIcon; a message shown this way has no buttons.
struct TrayMessageFallback {
    // True when the tray icon is shown and the tray can show messages.
    std::function<bool()> canShowMessages;
    std::function<void(const QString& title, const QString& message, NotificationInterruptionLevel level)> showMessage;

    bool canShow() const { return canShowMessages && showMessage && canShowMessages(); }
};

} // namespace kestrov
