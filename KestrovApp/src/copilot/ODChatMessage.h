#pragma once

#include "time/Clock.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// One entry of the copilot's transcript. Every message is made with a fresh id, so two messages with
// the same text, role and page are still two messages.
struct ODChatMessage {
    enum class Role { user, assistant, notice };

    QUuid id{};
    Role role = Role::user;
    QString text{};
    // The raw value of the section the message belongs to, for example "Hardware".
    std::optional<QString> page{};
    // True for every message that reports a failure.
    bool isError = false;
    QDateTime at{};

    // A new message with a fresh id, made now by `clock`.
    static ODChatMessage
    make(Role role, QString text, std::optional<QString> page, bool isError, const Clock& clock = systemClock());

    bool operator==(const ODChatMessage&) const = default;
};

} // namespace kestrov
