#pragma once

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace kestrov {

// What a proposed action would do.
namespace CopilotActionKind {

struct KillProcess {
    QString serverName;
    qint64 pid = 0;
    QString owner;
    QString command; // a directive carries no command line: the label stands in
    bool operator==(const KillProcess&) const = default;
};
struct StartVLLM {
    QString serverName;
    bool operator==(const StartVLLM&) const = default;
};
struct StopVLLM {
    QString serverName;
    bool operator==(const StopVLLM&) const = default;
};
struct NotifyUser {
    QString username;
    QString message;
    bool operator==(const NotifyUser&) const = default;
};

} // namespace CopilotActionKind

// One action an answer of the Lab Copilot proposed. Its fields come from the model's reply and are untrusted text:
// they are only ever shown, and confirming one records that it was not run.
struct CopilotAction {
    using KillProcess = CopilotActionKind::KillProcess;
    using StartVLLM = CopilotActionKind::StartVLLM;
    using StopVLLM = CopilotActionKind::StopVLLM;
    using NotifyUser = CopilotActionKind::NotifyUser;
    using Kind = std::variant<KillProcess, StartVLLM, StopVLLM, NotifyUser>;

    QUuid id;
    QUuid messageID; // the answer that proposed it
    QString label;
    QString detail;
    Kind kind;
    bool confirmed = false;
    bool executed = false;
    std::optional<QString> failureReason;

    bool operator==(const CopilotAction&) const = default;
};

} // namespace kestrov
