#pragma once

#include "json/JsonFields.h"
#include "triage/analyzer/IncomingTrafficEvidence.h"
#include "triage/analyzer/SuggestedAction.h"

#include <QList>
#include <QString>

namespace kestrov {

// The triage of one inbound address: the evidence, the model's verdict lines and its suggested
// commands in reply order.
struct IncomingTrafficVerdict {
    IncomingTrafficEvidence evidence{};
    QString summary{};
    QList<SuggestedAction> actions{};
    QString model{}; // the model id the chat client reports, which is the one asked for

    bool operator==(const IncomingTrafficVerdict&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("evidence", s.evidence);
        f.required("summary", s.summary);
        f.required("actions", s.actions);
        f.required("model", s.model);
    }
    KESTROV_JSON_RECORD(IncomingTrafficVerdict)
};

} // namespace kestrov
