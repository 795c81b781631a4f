#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace kestrov {

// One entry of the Lab Copilot's transcript: a question, or an answer as far as it has arrived.
struct CopilotMessage {
    enum class Role { user, assistant };

    QUuid id;
    Role role = Role::user;
    QString text;
    QDateTime timestamp; // when the entry was made; kept when its text is replaced

    bool operator==(const CopilotMessage&) const = default;
};

} // namespace kestrov
