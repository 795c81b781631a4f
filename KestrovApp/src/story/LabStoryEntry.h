#pragma once

#include "events/LabDanthEventKind.h"
#include "json/JsonFields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// One chapter of the lab story, as one line of the chapter file. Every key is required but the chart
// and the covered size; a kind outside the thirteen, or a timestamp with a fraction of a second, makes
// the whole line unreadable.
struct LabStoryEntry {
    QUuid id{};
    QString serverName{};
    LabDanthEventKind kind = LabDanthEventKind::snapshotMilestone;
    // The time of the milestone, written in UTC in whole seconds.
    QDateTime timestamp{};
    QString title{};
    // Several paragraphs of prose.
    QString narrative{};
    // Standard Base64 of a PNG image, without line breaks. Only the file keeps it.
    std::optional<QString> chartPNGBase64{};
    // Mebibytes of telemetry the milestone covered.
    std::optional<double> bytesCoveredMB{};
    QList<QUuid> runIDs{};
    // Where the narrative came from: "claude-or-gemini" or "fallback".
    QString aiSource{};

    bool operator==(const LabStoryEntry&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("serverName", s.serverName);
        f.required("kind", s.kind);
        f.required("timestamp", s.timestamp);
        f.required("title", s.title);
        f.required("narrative", s.narrative);
        f.optional("chartPNGBase64", s.chartPNGBase64);
        f.optional("bytesCoveredMB", s.bytesCoveredMB);
        f.required("runIDs", s.runIDs);
        f.required("aiSource", s.aiSource);
    }
    KESTROV_JSON_RECORD(LabStoryEntry)
};

} // namespace kestrov
