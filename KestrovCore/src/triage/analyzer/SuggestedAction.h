#pragma once

#include "json/JsonFields.h"

#include <QString>

namespace kestrov {

// A shell command the model suggests, and why. The text comes from a model that read evidence an
// outside host controls: show it as text to copy, never run it or type it into a terminal.
struct SuggestedAction {
    QString command{};
    QString rationale{}; // may be empty

    bool operator==(const SuggestedAction&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("command", s.command);
        f.required("rationale", s.rationale);
    }
    KESTROV_JSON_RECORD(SuggestedAction)
};

} // namespace kestrov
