#pragma once

#include "json/JsonFields.h"
#include "model/ConnectionSource.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One user's row of a usage summary. The three lists are read tolerantly, so a malformed command
// or connection source costs only itself.
struct StudentUsage {
    QString username{};
    qint64 processCount = 0;
    qint64 trainingProcessCount = 0;
    double cpuPercent = 0;
    double memoryGB = 0;
    double gpuMemoryGB = 0;
    qint64 loginCount = 0;
    std::optional<QString> lastLogin{};
    QList<QString> activeCommands{};
    QList<QString> recentCommands{};
    QList<ConnectionSource> connectionSources{};

    QString id() const { return username; }

    bool operator==(const StudentUsage&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("username", s.username);
        f.required("processCount", s.processCount);
        f.required("trainingProcessCount", s.trainingProcessCount);
        f.required("cpuPercent", s.cpuPercent);
        f.required("memoryGB", s.memoryGB);
        f.required("gpuMemoryGB", s.gpuMemoryGB);
        f.required("loginCount", s.loginCount);
        f.optional("lastLogin", s.lastLogin);
        f.tolerantList("activeCommands", s.activeCommands);
        f.tolerantList("recentCommands", s.recentCommands);
        f.tolerantList("connectionSources", s.connectionSources);
    }
    KESTROV_JSON_RECORD(StudentUsage)
};

} // namespace kestrov
