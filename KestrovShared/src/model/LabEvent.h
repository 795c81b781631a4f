#pragma once

#include "json/JsonFields.h"
#include "model/CopyWith.h"
#include "model/SharedEnums.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// One timestamped happening on a server, from the agent's event store or made by the collector.
// `id` is the producer's text and stays the same across refreshes.
struct LabEvent {
    QString id{};
    QDateTime timestamp{};
    AlertSeverity severity = AlertSeverity::info;
    QString category{};
    QString title{};
    QString message{};
    QString serverName{};
    std::optional<QString> username{};
    std::optional<qint64> processPID{};
    std::optional<QString> command{};

    [[nodiscard]] LabEvent withServerName(const QString& name) const
    {
        return copyWith(*this, &LabEvent::serverName, name);
    }

    bool operator==(const LabEvent&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("timestamp", s.timestamp);
        f.required("severity", s.severity);
        f.required("category", s.category);
        f.required("title", s.title);
        f.required("message", s.message);
        f.required("serverName", s.serverName);
        f.optional("username", s.username);
        f.optional("processPID", s.processPID);
        f.optional("command", s.command);
    }
    KESTROV_JSON_RECORD(LabEvent)
};

} // namespace kestrov
