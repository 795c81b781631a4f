#pragma once

#include "events/LabDanthEventKind.h"
#include "events/LabDanthEventValue.h"
#include "events/LabDanthSeverity.h"
#include "json/JsonFields.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// One of the application's own lab events, made by the detectors and carried by the EventBus to the
// notifier, the mailer and the lab story. Producers give every event a new random id.
struct LabDanthEvent {
    QUuid id{};
    LabDanthEventKind kind = LabDanthEventKind::runStart;
    QString serverName{};
    std::optional<QUuid> runID{}; // absent for server-wide events
    std::optional<QString> runName{};
    std::optional<QString> owner{};
    QDateTime timestamp{};
    LabDanthSeverity severity = LabDanthSeverity::info;
    QString title{};
    QString summary{};
    QMap<QString, LabDanthEventValue> context{}; // the figures behind the event; keys chosen by the producer

    bool operator==(const LabDanthEvent&) const = default;

    // The three optional fields are left out when absent; a missing required key, an unknown kind or
    // severity, or a malformed UUID fails the event. Context values never fail.
    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("kind", s.kind);
        f.required("serverName", s.serverName);
        f.optional("runID", s.runID);
        f.optional("runName", s.runName);
        f.optional("owner", s.owner);
        f.required("timestamp", s.timestamp);
        f.required("severity", s.severity);
        f.required("title", s.title);
        f.required("summary", s.summary);
        f.required("context", s.context);
    }
    KESTROV_JSON_RECORD(LabDanthEvent)
};

size_t qHash(const LabDanthEvent& event, size_t seed = 0);

} // namespace kestrov
