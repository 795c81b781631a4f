#pragma once

#include "json/JsonFields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// One process the run recorder follows, as the agent reports it (camelCase keys). Without an
// "openedAt" the entry carries the moment it was decoded (the decoding context's clock).
struct RecorderActiveEntry {
    qint64 pid = 0;
    QString owner{};
    QString logPath{};
    std::optional<QString> adoptedFrom{};
    QString cmdline{};
    QDateTime openedAt{};

    bool operator==(const RecorderActiveEntry&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("pid", s.pid);
        f.required("owner", s.owner);
        f.required("logPath", s.logPath);
        f.optional("adoptedFrom", s.adoptedFrom);
        f.defaulted("cmdline", s.cmdline, QString());
        f.defaultedToNow("openedAt", s.openedAt, SecondsOrContextDate{});
    }
    KESTROV_JSON_RECORD(RecorderActiveEntry)
};

} // namespace kestrov
