#pragma once

#include <QString>

namespace kestrov {

// Why a notification could not be shown.
struct DesktopNotifierError {
    enum class Kind {
        noNotificationService, // no notification server on the session bus and no tray to fall back to
        serviceFailed, // the server answered the request with an error; message holds its text
    };

    Kind kind = Kind::noNotificationService;
    QString message{};

    bool operator==(const DesktopNotifierError&) const = default;
};

QString description(const DesktopNotifierError& error);

} // namespace kestrov
