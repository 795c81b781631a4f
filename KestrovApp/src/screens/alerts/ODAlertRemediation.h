#pragma once

#include "model/KestrovAlert.h"

namespace kestrov {

// A suggested next step for an alert: a symbol name and one sentence.
struct ODAlertHint {
    QString icon;
    QString text;
    bool operator==(const ODAlertHint&) const = default;
};

// The client's own guess at what to do about an alert, from a fixed table of keywords; not the backend's advice.
namespace ODAlertRemediation {

// The text the keywords are looked for in: the title, one blank and the message, lower-cased.
QString haystack(const KestrovAlert& alert);
// The first row of the table whose keyword the haystack contains, else the row of the alert's severity.
ODAlertHint hint(const KestrovAlert& alert);

} // namespace ODAlertRemediation

} // namespace kestrov
