#pragma once

#include "json/JsonFields.h"

#include <QString>

#include <optional>

namespace kestrov {

// One service the lab server's agent found listening on a port, as its status document lists it.
struct DiscoveredService {
    qint64 port = 0;
    QString proc; // the listening process's name
    std::optional<qint64> pid;
    std::optional<QString> kind; // the agent's class for it: "vllm", "ollama", "jupyter", ...
    std::optional<QString> command;
    std::optional<QString> user;
    std::optional<QString> probe; // the agent's own note, passed on unread

    bool operator==(const DiscoveredService&) const = default;

    // "<port>-<proc>-<pid>", 0 standing in for an absent pid: "8000-python-4711".
    QString id() const;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("port", s.port);
        f.required("proc", s.proc);
        f.optional("pid", s.pid);
        f.optional("kind", s.kind);
        f.optional("command", s.command);
        f.optional("user", s.user);
        f.optional("probe", s.probe);
    }
    KESTROV_JSON_RECORD(DiscoveredService)
};

} // namespace kestrov
