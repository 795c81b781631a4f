#pragma once

#include "json/JsonFields.h"

#include <QString>

namespace kestrov {

// A process an alert is about, kept apart from the alert's text so that a view of one account can keep its own
// processes and count the rest. `text` is how the alert's message lists it ("ada pid 4242 python3"); empty when
// the message does not list it.
struct AlertProcessEntry {
    QString owner{};
    qint64 pid = 0;
    QString text{};

    bool operator==(const AlertProcessEntry&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("owner", s.owner);
        f.required("pid", s.pid);
        f.defaulted("text", s.text, QString());
    }
    KESTROV_JSON_RECORD(AlertProcessEntry)
};

} // namespace kestrov
