#pragma once

#include "json/JsonFields.h"
#include "model/CopyWith.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// The telemetry agent's report on itself.
struct AgentStatus {
    QString serverName{};
    bool ok = false;
    QString version{};
    std::optional<QDateTime> startedAt{};
    QDateTime generatedAt{};
    std::optional<QDateTime> cacheGeneratedAt{};
    std::optional<double> intervalSeconds{};
    std::optional<qint64> processLimit{};

    QString id() const { return serverName; }

    [[nodiscard]] AgentStatus withServerName(const QString& name) const
    {
        return copyWith(*this, &AgentStatus::serverName, name);
    }

    bool operator==(const AgentStatus&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("serverName", s.serverName);
        f.required("ok", s.ok);
        f.required("version", s.version);
        f.optional("startedAt", s.startedAt);
        f.required("generatedAt", s.generatedAt);
        f.optional("cacheGeneratedAt", s.cacheGeneratedAt);
        f.optional("intervalSeconds", s.intervalSeconds);
        f.optional("processLimit", s.processLimit);
    }
    KESTROV_JSON_RECORD(AgentStatus)
};

} // namespace kestrov
